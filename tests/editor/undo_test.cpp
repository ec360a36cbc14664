#include <gtest/gtest.h>

#include "tests/editor/write_window.h"

namespace korvex {
namespace {

class UndoTest : public korvex_test::WriteWindowTest {};

TEST_F(UndoTest, AltZSuspends) {
  backend.alt('z');
  run_script();
  EXPECT_EQ(backend.suspends(), 1);
}

}  // namespace
}  // namespace korvex
