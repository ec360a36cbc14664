#include "forms/terminal/key_decoder.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include "forms/core/cp850.h"

namespace forms {
namespace {

constexpr char kEsc = '\x1b';
constexpr std::string_view kPasteStart = "\x1b[200~";
constexpr std::string_view kPasteEnd = "\x1b[201~";

std::uint8_t byte_at(std::string_view text, std::size_t at) { return static_cast<std::uint8_t>(text[at]); }

// The numbers of a parameter string such as "1;5"; an empty field counts as 1.
std::vector<int> numbers_of(std::string_view parameters) {
  std::vector<int> numbers;
  while (true) {
    const std::size_t end = std::min(parameters.find(';'), parameters.size());
    int number = 1;
    const std::string_view field = parameters.substr(0, end);
    if (!field.empty()) std::from_chars(field.data(), field.data() + field.size(), number);
    numbers.push_back(number);
    if (end == parameters.size()) return numbers;
    parameters.remove_prefix(end + 1);
  }
}

// xterm's modifier parameter: 1 + Shift 1, Alt 2, Ctrl 4, Meta 8 (taken as Alt).
std::uint8_t modifiers_of(int parameter) {
  const int bits = parameter - 1;
  std::uint8_t modifiers = 0;
  if (bits & 1) modifiers |= kShift;
  if (bits & (2 | 8)) modifiers |= kAlt;
  if (bits & 4) modifiers |= kCtrl;
  return modifiers;
}

// The key of CSI or SS3 with this final byte and no number before it (Up for "\e[A").
Key key_of_final(char final_byte) {
  switch (final_byte) {
    case 'A': return Key::kUp;
    case 'B': return Key::kDown;
    case 'C': return Key::kRight;
    case 'D': return Key::kLeft;
    case 'H': return Key::kHome;
    case 'F': return Key::kEnd;
    case 'P': return Key::kF1;
    case 'Q': return Key::kF2;
    case 'R': return Key::kF3;
    case 'S': return Key::kF4;
    default: return Key::kNone;
  }
}

// The key of "\e[n~": the numbers of the VT220 editing keypad and function keys.
Key key_of_number(int number) {
  switch (number) {
    case 1: case 7: return Key::kHome;
    case 2: return Key::kInsert;
    case 3: return Key::kDelete;
    case 4: case 8: return Key::kEnd;
    case 5: return Key::kPageUp;
    case 6: return Key::kPageDown;
    case 11: return Key::kF1;
    case 12: return Key::kF2;
    case 13: return Key::kF3;
    case 14: return Key::kF4;
    case 15: return Key::kF5;
    case 17: return Key::kF6;
    case 18: return Key::kF7;
    case 19: return Key::kF8;
    case 20: return Key::kF9;
    case 21: return Key::kF10;
    case 23: return Key::kF11;
    case 24: return Key::kF12;
    default: return Key::kNone;
  }
}

// What the application keypad sends after "\eO": the character of its key ('\r' Enter).
char keypad_character(char final_byte) {
  if (final_byte >= 'p' && final_byte <= 'y') return static_cast<char>('0' + (final_byte - 'p'));
  switch (final_byte) {
    case 'M': return '\r';
    case 'X': return '=';
    case 'j': return '*';
    case 'k': return '+';
    case 'l': return ',';
    case 'm': return '-';
    case 'n': return '.';
    case 'o': return '/';
    default: return '\0';
  }
}

bool is_parameter(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x3F; }
bool is_final(std::uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }
bool is_digit_or_semicolon(std::uint8_t byte) { return (byte >= '0' && byte <= '9') || byte == ';'; }

// How far a sequence that starts with "\e[" or "\eO" reaches into the input.
struct Extent {
  enum class Kind : std::uint8_t {
    kComplete,    // `length` bytes make the sequence
    kUnfinished,  // more bytes are needed; `length` are there
    kBroken,      // a byte no sequence holds comes after `length` bytes
  };
  Kind kind = Kind::kUnfinished;
  std::size_t length = 0;
};

// Parameters and intermediates, then a final byte; the bytes that follow `prefix` bytes.
Extent extent_of(std::string_view rest, std::size_t prefix, bool (*inside)(std::uint8_t)) {
  std::size_t end = prefix;
  while (end < rest.size() && inside(byte_at(rest, end))) ++end;
  if (end == rest.size()) return {Extent::Kind::kUnfinished, end};
  if (!is_final(byte_at(rest, end))) return {Extent::Kind::kBroken, end};
  return {Extent::Kind::kComplete, end + 1};
}

// A fixed number of bytes, whatever they are.
Extent fixed_extent(std::string_view rest, std::size_t length) {
  if (rest.size() < length) return {Extent::Kind::kUnfinished, rest.size()};
  return {Extent::Kind::kComplete, length};
}

Extent csi_extent(std::string_view rest) {
  if (rest.size() > 2 && rest[2] == '[') return fixed_extent(rest, 4);  // the Linux console's "\e[[A" for F1
  if (rest.size() > 2 && rest[2] == 'M') return fixed_extent(rest, 6);  // a mouse report: three bytes follow
  return extent_of(rest, 2, is_parameter);
}

Extent ss3_extent(std::string_view rest) { return extent_of(rest, 2, is_digit_or_semicolon); }

}  // namespace

KeyDecoder::KeyDecoder(std::vector<KeySequence> known, bool utf8) : utf8_(utf8) {
  for (KeySequence& sequence : known) {
    if (sequence.bytes.size() >= 2 && sequence.bytes[0] == kEsc) known_.push_back(std::move(sequence));
  }
}

std::vector<Event> KeyDecoder::feed(std::string_view bytes, long long now_ms) {
  now_ = now_ms;
  // Input that comes after a deadline passed unnoticed: what the time completed comes first.
  if (std::optional<long long> due = deadline(); due && now_ms >= *due) pass_time(now_ms);
  if (skip_inside_ != nullptr && now_ms - skipped_at_ > kEscapeDelayMs) skip_inside_ = nullptr;
  std::string input = std::move(kept_);
  kept_.clear();
  input.append(bytes);
  run(input, now_ms, false);
  return std::exchange(out_, {});
}

std::optional<long long> KeyDecoder::deadline() const {
  if (kept_.empty()) return alt_prefix_until_;
  const long long escape_due = kept_at_ + kEscapeDelayMs;
  return alt_prefix_until_ ? std::min(*alt_prefix_until_, escape_due) : escape_due;
}

std::vector<Event> KeyDecoder::time_passed(long long now_ms) {
  now_ = now_ms;
  pass_time(now_ms);
  return std::exchange(out_, {});
}

void KeyDecoder::pass_time(long long now_ms) {
  if (!kept_.empty() && now_ms >= kept_at_ + kEscapeDelayMs) {
    const std::string input = std::exchange(kept_, {});
    run(input, now_ms, true);
  }
  if (alt_prefix_until_ && now_ms >= *alt_prefix_until_) {
    alt_prefix_until_.reset();
    out_.push_back(Event::escape_timeout());
  }
}

int KeyDecoder::take_refused() { return std::exchange(refused_, 0); }

// With `flushing` nothing more will come for what is left: decode it as it stands.
void KeyDecoder::run(std::string_view input, long long now_ms, bool flushing) {
  std::size_t at = 0;
  while (at < input.size()) {
    if (decode_one(input, at, now_ms, flushing) == Step::kWait) {
      kept_.assign(input.substr(at));
      kept_at_ = now_ms;
      return;
    }
  }
  if (skip_inside_ != nullptr) skipped_at_ = now_ms;
}

KeyDecoder::Step KeyDecoder::decode_one(std::string_view input, std::size_t& at, long long now_ms, bool flushing) {
  if (skip_inside_ != nullptr) {
    const std::uint8_t byte = byte_at(input, at);
    if (skip_inside_(byte)) {
      ++at;
      return Step::kDone;
    }
    skip_inside_ = nullptr;
    if (is_final(byte)) ++at;
    return Step::kDone;
  }
  if (pasting_) return decode_pasted(input, at, flushing);
  if (input[at] == kEsc) return decode_escape(input, at, now_ms, flushing);
  return decode_character(input, at, flushing);
}

// One character: UTF-8, or with `utf8_` off one byte of ISO 8859-1. A byte that starts no
// character is refused on its own.
KeyDecoder::Step KeyDecoder::next_character(std::string_view rest, bool flushing, Utf8Character& character) {
  character = utf8_ ? decode_utf8(rest) : Utf8Character{byte_at(rest, 0), 1, false};
  if (character.unfinished && !flushing) return Step::kWait;
  return Step::kDone;
}

KeyDecoder::Step KeyDecoder::decode_character(std::string_view input, std::size_t& at, bool flushing) {
  Utf8Character character;
  if (next_character(input.substr(at), flushing, character) == Step::kWait) return Step::kWait;
  if (character.length == 0) {
    ++refused_;
    at = character.unfinished ? input.size() : at + 1;
    return Step::kDone;
  }
  at += character.length;
  const KeyTranslation translation = translate_character(character.code_point);
  if (translation.outcome == KeyTranslation::Outcome::kRefused) ++refused_;
  if (translation.outcome == KeyTranslation::Outcome::kEvent) emit(translation.event);
  return Step::kDone;
}

// A paste is given out whole at its end mark, or, when it holds a byte or a character we
// cannot take, refused whole: a name pasted into a box must never arrive changed.
KeyDecoder::Step KeyDecoder::decode_pasted(std::string_view input, std::size_t& at, bool flushing) {
  const std::string_view rest = input.substr(at);
  if (rest.starts_with(kPasteEnd)) {
    pasting_ = false;
    at += kPasteEnd.size();
    if (paste_refused_) {
      emit(Event::paste_refused());
    } else {
      for (const Event& pasted : pasted_) {
        Event given = pasted;
        if (&pasted == &pasted_.front()) given.modifiers |= kFirstPasted;
        emit(given);
      }
    }
    pasted_.clear();
    paste_refused_ = false;
    return Step::kDone;
  }
  if (kPasteEnd.starts_with(rest) && !flushing) return Step::kWait;
  Utf8Character character;
  if (next_character(rest, flushing, character) == Step::kWait) return Step::kWait;
  if (character.length == 0) {
    paste_refused_ = true;
    at = character.unfinished ? input.size() : at + 1;
    return Step::kDone;
  }
  at += character.length;
  if (std::optional<Event> pasted = translate_pasted(character.code_point)) {
    pasted_.push_back(*pasted);
  } else {
    paste_refused_ = true;
  }
  return Step::kDone;
}

const KeySequence* KeyDecoder::known_match(std::string_view input, bool& longer_possible) const {
  const KeySequence* longest = nullptr;
  longer_possible = false;
  for (const KeySequence& known : known_) {
    if (input.starts_with(known.bytes)) {
      if (longest == nullptr || known.bytes.size() > longest->bytes.size()) longest = &known;
    } else if (known.bytes.size() > input.size() && std::string_view(known.bytes).starts_with(input)) {
      longer_possible = true;
    }
  }
  return longest;
}

KeyDecoder::Step KeyDecoder::decode_escape(std::string_view input, std::size_t& at, long long now_ms, bool flushing) {
  const std::string_view rest = input.substr(at);
  bool longer_possible = false;
  if (const KeySequence* known = known_match(rest, longer_possible)) {
    emit(Event::key_press(known->key, known->modifiers));  // the first of equal strings
    at += known->bytes.size();
    return Step::kDone;
  }
  if (longer_possible && !flushing) return Step::kWait;
  if (rest.size() == 1) {
    if (!flushing) return Step::kWait;
    emit(Event::key_press(Key::kEscape));
    at += 1;
    return Step::kDone;
  }

  Extent extent;
  if (rest[1] == '[') {
    extent = csi_extent(rest);
  } else if (rest[1] == 'O') {
    extent = ss3_extent(rest);
    // "\eO" followed by nothing that makes it a key is Alt+O.
    const bool alone = extent.length == 2 && (extent.kind == Extent::Kind::kBroken ||
                                              (extent.kind == Extent::Kind::kUnfinished && flushing));
    if (alone) {
      emit(Event::alt('O'));
      at += 2;
      return Step::kDone;
    }
  } else {
    if (std::optional<Event> alt = alt_of(static_cast<std::uint8_t>(rest[1]))) {
      emit(*alt);
      at += 2;
    } else if (rest[1] == '\x7f' || rest[1] == '\b') {
      emit(Event::key_press(Key::kBackspace, kAlt));  // what terminals send for Alt+Backspace
      at += 2;
    } else {
      emit(Event::key_press(Key::kEscape));  // the next byte is a key of its own
      at += 1;
    }
    return Step::kDone;
  }
  switch (extent.kind) {
    case Extent::Kind::kComplete:
      if (extent.length <= kMaxSequence) control_sequence(rest.substr(0, extent.length), now_ms);
      at += extent.length;
      return Step::kDone;
    case Extent::Kind::kBroken:
      at += extent.length;  // broken off by a byte no sequence holds: dropped up to it
      return Step::kDone;
    case Extent::Kind::kUnfinished:
      if (!flushing && rest.size() < kMaxSequence) return Step::kWait;
      // Never finished, or too long for a key: dropped, and so is the rest of it that
      // comes right after.
      if (!flushing) skip_inside_ = rest[1] == '[' ? is_parameter : is_digit_or_semicolon;
      at = input.size();
      return Step::kDone;
  }
  return Step::kDone;
}

// A complete sequence after "\e[" or "\eO"; one the program does not know is dropped.
void KeyDecoder::control_sequence(std::string_view sequence, long long now_ms) {
  const bool csi = sequence[1] == '[';
  const std::string_view body = sequence.substr(2);
  const char final_byte = body.back();
  const std::string_view parameters = body.substr(0, body.size() - 1);
  if (sequence == kPasteStart) {
    pasting_ = true;
    return;
  }
  if (csi && body.size() == 2 && body[0] == '[') {
    if (final_byte >= 'A' && final_byte <= 'E') {
      emit(Event::key_press(static_cast<Key>(static_cast<int>(Key::kF1) + (final_byte - 'A'))));
    }
    return;
  }
  if (csi && body.size() == 4 && body[0] == 'M') {
    const int buttons = byte_at(body, 1) - 32;
    mouse_report(buttons, byte_at(body, 2) - 33, byte_at(body, 3) - 33, (buttons & 3) == 3, now_ms);
    return;
  }
  if (csi && parameters.starts_with('<') && (final_byte == 'M' || final_byte == 'm')) {
    const std::vector<int> numbers = numbers_of(parameters.substr(1));
    if (numbers.size() == 3) mouse_report(numbers[0], numbers[1] - 1, numbers[2] - 1, final_byte == 'm', now_ms);
    return;
  }
  if (!parameters.empty() && !std::all_of(parameters.begin(), parameters.end(), [](char c) {
        return is_digit_or_semicolon(static_cast<std::uint8_t>(c));
      })) {
    return;  // private parameters or intermediates: nothing a key sends
  }
  const std::vector<int> numbers = numbers_of(parameters);
  if (!csi) {
    // "\eO2P" on some terminals: the modifier alone.
    const std::uint8_t modifiers = parameters.empty() ? 0 : modifiers_of(numbers.back());
    if (const Key key = key_of_final(final_byte); key != Key::kNone) emit(Event::key_press(key, modifiers));
    else if (const char typed = keypad_character(final_byte); typed != '\0' && modifiers == 0) emit(translate_character(static_cast<char32_t>(typed)).event);
    return;
  }
  const std::uint8_t modifiers = numbers.size() >= 2 ? modifiers_of(numbers[1]) : 0;
  if (final_byte == '~') {
    if (const Key key = key_of_number(numbers[0]); key != Key::kNone) emit(Event::key_press(key, modifiers));
    return;
  }
  if (final_byte == 'Z' && parameters.empty()) {
    emit(Event::key_press(Key::kTab, kShift));
    return;
  }
  // "\e[A" and "\e[1;5A": only the number 1 may come before the modifier.
  if (const Key key = key_of_final(final_byte); key != Key::kNone && (parameters.empty() || numbers[0] == 1)) {
    emit(Event::key_press(key, modifiers));
  }
}

// A mouse report (buttons as xterm codes them, cells from 0): presses of the left button
// and the wheel become events; releases, motion and other buttons nothing.
void KeyDecoder::mouse_report(int buttons, int column, int row, bool release, long long now_ms) {
  if (release || (buttons & 32) != 0 || row < 0 || column < 0) return;
  std::optional<Event> event;
  if (buttons & 64) {
    if ((buttons & 3) < 2) event = Event::wheel(row, column, (buttons & 3) == 0);
  } else if ((buttons & 3) == 0) {
    event = clicks_.press(row, column, now_ms);
  }
  if (!event) return;
  if (buttons & 4) event->modifiers |= kShift;
  if (buttons & 8) event->modifiers |= kAlt;
  if (buttons & 16) event->modifiers |= kCtrl;
  emit(*event);
}

// A plain Esc may be the prefix of an Alt letter for a while; any other key ends that.
void KeyDecoder::emit(const Event& event) {
  if (event.type == Event::Type::kKey) {
    if (event.key == Key::kEscape && event.modifiers == 0) alt_prefix_until_ = now_ + kAltPrefixMs;
    else alt_prefix_until_.reset();
  }
  out_.push_back(event);
}

}  // namespace forms
