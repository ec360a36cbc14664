/*
 * Feeds terminal bytes with made-up times in milliseconds to a KeyDecoder and compares the events
 * that come out. The decoder keeps unfinished input between calls, so many tests use one decoder
 * for several feeds, with times that go forward. A test that needs a delay to run out calls
 * time_passed itself, and deadline tells when the next such call is due. Refused characters give
 * no event but are counted for take_refused, while a refused paste is an event of its own.
 */
#include "forms/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace forms {
namespace {

using Events = std::vector<Event>;

Event key(Key k, std::uint8_t modifiers = 0) { return Event::key_press(k, modifiers); }
Event typed(char c) { return Event::character(static_cast<std::uint8_t>(c)); }
Event pasted(char c) { return Event::character(static_cast<std::uint8_t>(c), kPasted); }
// Replaces the modifiers instead of adding to them, so a pasted character must be given kPasted
// again along with its other marks.
Event with(Event event, std::uint8_t modifiers) {
  event.modifiers = modifiers;
  return event;
}

// A new decoder for each call, so no unfinished sequence or earlier click carries over. Only what
// is complete within these bytes comes out.
Events decoded(std::string_view bytes) { return KeyDecoder().feed(bytes, 0); }

// Events are compared as text, so that a failed check shows both lists in readable form.
std::string printed(const Events& events) {
  std::string text;
  for (const Event& event : events) text += event.to_string() + "; ";
  return text;
}

TEST(KeyDecoder, KeysCharactersAndMouseReportsBecomeEvents) {
  struct Case {
    std::string_view bytes;
    Events expected;
  };
  // In "1;5H" the second number is one more than the modifier bits: 5 is 1 + 4 for Ctrl, 6 is 1 +
  // 4 + 1 for Ctrl with Shift. Mouse reports count from one and name the column first, so "0;11;8"
  // is a click at row 7, column 10. In the older report the same cell is '+' (43 - 33 = 10) and
  // '(' (40 - 33 = 7), after a space for button 0.
  const Case cases[] = {
      {"a", {typed('a')}},
      {"\xC3\xA9", {Event::character(0x82)}},  // e acute in UTF-8
      {"\r", {key(Key::kEnter)}},
      {"\n", {key(Key::kEnter)}},
      {"\t", {key(Key::kTab)}},
      {"\x7F", {key(Key::kBackspace)}},
      {"\b", {key(Key::kBackspace)}},
      {"\x13\x11", {Event::character('S', kCtrl), Event::character('Q', kCtrl)}},  // letters with Ctrl, no text
      {"\x1B[A", {key(Key::kUp)}},
      {"\x1BOA", {key(Key::kUp)}},
      {"\x1B[B\x1B[C\x1B[D", {key(Key::kDown), key(Key::kRight), key(Key::kLeft)}},
      {"\x1B[1;2A", {key(Key::kUp, kShift)}},
      {"\x1B[1;5H", {key(Key::kHome, kCtrl)}},
      {"\x1B[1;6F", {key(Key::kEnd, kCtrl | kShift)}},
      {"\x1B[H", {key(Key::kHome)}},
      {"\x1B[F", {key(Key::kEnd)}},
      {"\x1BOH", {key(Key::kHome)}},
      {"\x1BOF", {key(Key::kEnd)}},
      {"\x1B[1~", {key(Key::kHome)}},
      {"\x1B[4~", {key(Key::kEnd)}},
      {"\x1B[7~", {key(Key::kHome)}},
      {"\x1B[8~", {key(Key::kEnd)}},
      {"\x1B[2~", {key(Key::kInsert)}},
      {"\x1B[3~", {key(Key::kDelete)}},
      {"\x1B[3;2~", {key(Key::kDelete, kShift)}},
      {"\x1B[5~", {key(Key::kPageUp)}},
      {"\x1B[6~", {key(Key::kPageDown)}},
      {"\x1B[5;5~", {key(Key::kPageUp, kCtrl)}},
      {"\x1BOP", {key(Key::kF1)}},
      {"\x1BOS", {key(Key::kF4)}},
      {"\x1B[11~", {key(Key::kF1)}},
      {"\x1B[15~", {key(Key::kF5)}},
      {"\x1B[21~", {key(Key::kF10)}},
      {"\x1B[24~", {key(Key::kF12)}},
      {"\x1B[1;2P", {key(Key::kF1, kShift)}},
      {"\x1B[[A", {key(Key::kF1)}},  // the Linux console
      {"\x1B[[E", {key(Key::kF5)}},
      {"\x1B[Z", {key(Key::kTab, kShift)}},
      {"\x1BOM", {key(Key::kEnter)}},  // the keypad in application mode
      {"\x1BOp\x1BOy\x1BOk", {typed('0'), typed('9'), typed('+')}},
      {"\x1Bx", {Event::alt('X')}},
      {"\x1BX", {Event::alt('X')}},
      {"\x1B" "7", {Event::alt('7')}},
      {"\x1B\x7F", {key(Key::kBackspace, kAlt)}},
      {"\x1B\b", {key(Key::kBackspace, kAlt)}},
      {"\x1B\x1B[A", {key(Key::kEscape), key(Key::kUp)}},
      {"\x1B,", {key(Key::kEscape), typed(',')}},
      {"ab\x1B[Ac", {typed('a'), typed('b'), key(Key::kUp), typed('c')}},
      {"\x1B[<0;11;8M", {Event::click(7, 10)}},
      {"\x1B[<0;11;8m", {}},  // the release
      {"\x1B[<64;1;1M", {Event::wheel(0, 0, true)}},
      {"\x1B[<65;3;2M", {Event::wheel(1, 2, false)}},
      {"\x1B[<4;3;3M", {with(Event::click(2, 2), kShift)}},
      {"\x1B[<16;3;3M", {with(Event::click(2, 2), kCtrl)}},
      {"\x1B[<2;3;3M\x1B[<1;3;3M\x1B[<32;3;3M", {}},  // right, middle, a motion
      {"\x1B[M +(", {Event::click(7, 10)}},  // the older report: 32 + button, 33 + column, 33 + row
      {"\x1B[M#+(", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(printed(decoded(c.bytes)), printed(c.expected)) << testing::PrintToString(c.bytes);
}

TEST(KeyDecoder, CompleteSequencesItDoesNotKnowAreDroppedNeverReadAsEsc) {
  for (std::string_view unknown : {"\x1B[99~", "\x1B[I", "\x1B[O", "\x1B[E", "\x1B[?1;2c", "\x1B[2;3;4R",
                                   "\x1B[200~\x1B[201~", "\x1B[201~", "\x1BOE", "\x1B[>1u", "\x1B[1;5X"}) {
    KeyDecoder decoder;
    // The x shows that exactly the sequence was taken: a byte too few would add events before it,
    // a byte too many would swallow it.
    const std::string bytes = std::string(unknown) + "x";
    EXPECT_EQ(printed(decoder.feed(bytes, 0)), printed({typed('x')})) << testing::PrintToString(unknown);
    EXPECT_EQ(decoder.deadline(), std::nullopt) << "no Esc pending after " << testing::PrintToString(unknown);
  }
}

TEST(KeyDecoder, ASequenceSplitAcrossReadsWaitsForItsEnd) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.feed("\x1B", 0).empty());
  EXPECT_TRUE(decoder.feed("[9", 5).empty());
  EXPECT_TRUE(decoder.feed("9", 10).empty());
  // The "~" completes "\x1B[99~", which is unknown and gives nothing. The same read already starts
  // the next sequence, which the "A" then completes as Up.
  EXPECT_EQ(printed(decoder.feed("~\x1B[", 15)), "");
  EXPECT_EQ(printed(decoder.feed("A", 20)), printed({key(Key::kUp)}));
  // What never ends is dropped once the escape delay has passed, or once it is too long.
  EXPECT_TRUE(decoder.feed("\x1B[12", 30).empty());
  // The delay counts from the time of the feed, here 30.
  EXPECT_EQ(decoder.deadline(), 30 + KeyDecoder::kEscapeDelayMs);
  EXPECT_TRUE(decoder.time_passed(30 + KeyDecoder::kEscapeDelayMs).empty());
  // Too long a sequence is given up at once, without waiting for the delay, so no deadline is
  // left.
  EXPECT_TRUE(decoder.feed(std::string("\x1B[") + std::string(KeyDecoder::kMaxSequence, '1'), 100).empty());
  EXPECT_EQ(decoder.deadline(), std::nullopt);
  // The decoder still skips up to the final "~", otherwise "22;3~" would appear as typed text.
  // Only the q after it counts.
  EXPECT_EQ(printed(decoder.feed("22;3~q", 101)), printed({typed('q')})) << "the rest of it is dropped too";
  decoder.feed(std::string("\x1B[") + std::string(KeyDecoder::kMaxSequence, '1'), 200);
  // The skipping ends with time: 100 ms after the overlong sequence, digits are typed text again,
  // even though its final byte never came.
  EXPECT_EQ(printed(decoder.feed("12", 300)), printed({typed('1'), typed('2')})) << "typed a while later";
}

TEST(KeyDecoder, ALoneEscIsEscAfterTheEscapeDelayAndAnAltPrefixForASecond) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.feed("\x1B", 1000).empty());
  EXPECT_EQ(decoder.deadline(), 1000 + KeyDecoder::kEscapeDelayMs);
  EXPECT_TRUE(decoder.time_passed(1010).empty()) << "too early";
  // The Esc key is reported only now, because until the delay has passed the byte could still
  // begin a sequence or an Alt key. The prefix's second then counts from this call, at 1025.
  EXPECT_EQ(printed(decoder.time_passed(1025)), printed({key(Key::kEscape)}));
  EXPECT_EQ(decoder.deadline(), 1025 + KeyDecoder::kAltPrefixMs);
  EXPECT_EQ(printed(decoder.time_passed(2025)), printed({Event::escape_timeout()}));
  EXPECT_EQ(decoder.deadline(), std::nullopt) << "an idle decoder needs no wake-up";

  // A key within the second ends the prefix's time: the form pairs it with the Esc.
  EXPECT_TRUE(decoder.feed("\x1B", 5000).empty());
  // No time_passed came in between, so the feed at 5600 must notice by itself that the delay is
  // over. It gives Esc and then s, where "\x1Bs" in one read would be Alt+S.
  EXPECT_EQ(printed(decoder.feed("s", 5600)), printed({key(Key::kEscape), typed('s')}));
  EXPECT_EQ(decoder.deadline(), std::nullopt);

  // A pasted character, too; a click does not.
  decoder.feed("\x1B", 8000);
  decoder.time_passed(8025);
  decoder.feed("\x1B[<0;1;1M", 8100);
  EXPECT_EQ(decoder.deadline(), 8025 + KeyDecoder::kAltPrefixMs);
  decoder.feed("\x1B[200~a\x1B[201~", 8200);
  EXPECT_EQ(decoder.deadline(), std::nullopt);
}

// "\x1BO" also begins keys such as "\x1BOA" for Up, so it has to wait for a third byte. Only when
// none comes within the delay is it Alt+O.
TEST(KeyDecoder, ALoneEscOAtTheEndIsAltO) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.feed("\x1BO", 0).empty());
  EXPECT_EQ(printed(decoder.time_passed(KeyDecoder::kEscapeDelayMs)), printed({Event::alt('O')}));
}

// The first and the last character of a paste are marked, so that a box can take the paste
// as a whole.
TEST(KeyDecoder, APasteIsCharactersGivenAtItsEndMarkEvenWhenSplit) {
  KeyDecoder decoder;
  const Event first = with(pasted('a'), kPasted | kFirstPasted);
  const auto last = [](char c) { return with(pasted(c), kPasted | kPasteLast); };
  // The arrow key's bytes inside the paste stay plain characters. The end mark is cut after
  // "\x1B[20", so the decoder must hold these bytes until "1~" shows that they are not text.
  EXPECT_TRUE(decoder.feed("\x1B[200~a\t\r\x1B[A\x1B[20", 0).empty()) << "held until the paste is whole";
  EXPECT_EQ(printed(decoder.feed("1~b", 5)), printed({first, pasted('\t'), pasted('\r'), pasted('\x1B'),
                                                      pasted('['), last('A'), typed('b')}));
  // Each paste marks its own ends, also one right after another; one character is both.
  EXPECT_EQ(printed(decoder.feed("\x1B[200~ab\x1B[201~\x1B[200~a\x1B[201~", 6)),
            printed({first, last('b'), with(pasted('a'), kPasted | kFirstPasted | kPasteLast)}));
}

TEST(KeyDecoder, CharactersCodePage850LacksAndBrokenUtf8AreRefused) {
  struct Case {
    std::string_view bytes;
    Events expected;
    int refused;
  };
  // Each refused character counts once, but each byte of the overlong zero counts by itself, hence
  // 2. A refused paste leaves the count at 0, because its event already reports it.
  const Case cases[] = {
      {"\xE2\x82\xAC", {}, 1},               // the euro sign
      {"\xFF" "a", {typed('a')}, 1},         // no UTF-8 byte
      {"\xC3" "a", {typed('a')}, 1},         // a lead byte without its continuation
      {"\xC0\x80", {}, 2},                   // an overlong zero
      // A paste with such a byte or character is refused whole, so a name never arrives
      // without its bytes: one event, which the form answers with a message, and no beep.
      {"\x1B[200~\xE2\x82\xAC\x1B[201~", {Event::paste_refused()}, 0},
      {"\x1B[200~\xFF\xFE.bin\x1B[201~", {Event::paste_refused()}, 0},
      {"\x1B[200~ab\xC3\x1B[201~c", {Event::paste_refused(), typed('c')}, 0},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    EXPECT_EQ(printed(decoder.feed(c.bytes, 0)), printed(c.expected)) << testing::PrintToString(c.bytes);
    EXPECT_EQ(decoder.take_refused(), c.refused) << testing::PrintToString(c.bytes);
  }
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.feed("\xC3", 0).empty()) << "the rest of the character may follow";
  EXPECT_EQ(printed(decoder.feed("\xA9", 1)), printed({Event::character(0x82)}));
  // A lead byte whose continuation never comes waits for the same delay as an escape sequence,
  // then counts as one refused character.
  decoder.feed("\xC3", 10);
  EXPECT_TRUE(decoder.time_passed(10 + KeyDecoder::kEscapeDelayMs).empty());
  EXPECT_EQ(decoder.take_refused(), 1);
}

TEST(KeyDecoder, WithoutUtf8EveryByteIsOneCharacter) {
  // 0xE9 is e acute in Latin-1, and it still arrives as its code page 850 byte, 0x82.
  KeyDecoder decoder({}, false);
  EXPECT_EQ(printed(decoder.feed("\xE9" "a", 0)), printed({Event::character(0x82), typed('a')}));
}

TEST(KeyDecoder, TheTerminalDescriptionsOwnStringsComeFirst) {
  // "\x1B[7$" is listed twice, and the first entry wins: Home with Shift, not End. The built-in
  // sequences still work beside the listed ones, as "\x1B[A" shows.
  KeyDecoder decoder({{"\x1B[7$", Key::kHome, kShift}, {"\x1BOa", Key::kUp, kCtrl}, {"x", Key::kF1, 0},
                      {"\x1B[7$", Key::kEnd, 0}});
  EXPECT_EQ(printed(decoder.feed("\x1B[7$\x1BOa\x1B[A", 0)),
            printed({key(Key::kHome, kShift), key(Key::kUp, kCtrl), key(Key::kUp)}));
  EXPECT_TRUE(decoder.feed("\x1B[7", 0).empty()) << "may become one of them";
  EXPECT_EQ(printed(decoder.feed("$x", 1)), printed({key(Key::kHome, kShift), typed('x')}))
      << "strings that start without Esc are not keys";
}

TEST(KeyDecoder, ASecondPressSoonOnTheSameCellIsADoubleClick) {
  KeyDecoder decoder;
  // The release between the two presses gives no event and does not break the pair. The second
  // press comes 200 ms after the first.
  EXPECT_EQ(printed(decoder.feed("\x1B[<0;5;3M\x1B[<0;5;3m", 1000)), printed({Event::click(2, 4)}));
  EXPECT_EQ(printed(decoder.feed("\x1B[<0;5;3M", 1200)), printed({Event::double_click(2, 4)}));
}

}  // namespace
}  // namespace forms
