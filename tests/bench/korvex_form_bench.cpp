#include <benchmark/benchmark.h>

#include "editor/korvex_form.h"
#include "forms/controls/app.h"
#include "forms/terminal/headless_backend.h"

namespace {

// Drawing the whole main window into the cell buffer, as the event loop does before it
// waits for each event: the memory block in the character view (0) or the hex view (1).
void BM_DrawMainWindow(benchmark::State& state) {
  forms::HeadlessBackend backend;
  forms::App app(backend);
  app.register_form(korvex::kKorvexFormName, korvex::load_korvex_form);
  korvex::KorvexForm& window = app.form_as<korvex::KorvexForm>(korvex::kKorvexFormName);
  window.set_visible(true);
  window.text1->set_text(std::string(1000, 'x'));
  window.text1->set_hex_view(state.range(0) == 1);
  forms::Screen screen(25, 80);
  for (auto _ : state) {
    window.paint_all(screen);
    benchmark::DoNotOptimize(screen);
  }
}
BENCHMARK(BM_DrawMainWindow)->Arg(0)->Arg(1);

// The same with the bytes in view typed over, so that every one of them is marked, as while
// typing through the block.
void BM_DrawMainWindowEdited(benchmark::State& state) {
  forms::HeadlessBackend backend;
  forms::App app(backend);
  app.register_form(korvex::kKorvexFormName, korvex::load_korvex_form);
  korvex::KorvexForm& window = app.form_as<korvex::KorvexForm>(korvex::kKorvexFormName);
  window.set_visible(true);
  const std::string as_read(1000, 'x');
  window.text1->set_text(std::string(96, 'y') + as_read.substr(96));
  window.text1->set_marked_against(as_read);
  window.text1->set_hex_view(state.range(0) == 1);
  forms::Screen screen(25, 80);
  for (auto _ : state) {
    window.paint_all(screen);
    benchmark::DoNotOptimize(screen);
  }
}
BENCHMARK(BM_DrawMainWindowEdited)->Arg(0)->Arg(1);

}  // namespace
