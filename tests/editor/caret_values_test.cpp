/*
 * Checks the readings of the bytes at the caret: integers and floats in both byte orders, the
 * position in decimal and hex, and the first byte in binary. The values are compared as displayed
 * text, so spelling and precision count as well as the number. Separate tests cover bytes running
 * out near the end of the file and the plain unsigned value.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>

#include "editor/caret_values.h"

namespace korvex {
namespace {

using Pair = std::pair<std::string, std::string>;  // little-endian, big-endian

// Every row of the box for the bytes, in the order U8 S8 U16 S16 U32 S32 U64 S64 F32 F64.
std::array<Pair, kValueKinds> rows_of(const std::string& bytes) {
  // The position passed here is arbitrary, since just the value rows are read.
  const CaretValues values = caret_values(1, bytes);
  std::array<Pair, kValueKinds> rows;
  for (std::size_t k = 0; k < kValueKinds; ++k) rows[k] = {values.rows[k].little, values.rows[k].big};
  return rows;
}

TEST(CaretValues, EveryWidthAndOrderOfKnownBytes) {
  // In the first case the bytes 01 02 read as 0x0201 = 513 in little-endian order and as 0x0102 =
  // 258 in big-endian. In the second, FF FE gives 0xFEFF = 65279 or, signed, -257, and the other
  // way round 0xFFFE = 65534 or -2. Its big-endian floats have all exponent bits set and a nonzero
  // fraction, hence "-nan".
  const struct {
    std::string bytes;
    std::array<Pair, kValueKinds> rows;
  } cases[] = {
      {"\x01\x02\x03\x04\x05\x06\x07\x08",
       {{{"1", "1"},
         {"1", "1"},
         {"513", "258"},
         {"513", "258"},
         {"67305985", "16909060"},
         {"67305985", "16909060"},
         {"578437695752307201", "72623859790382856"},
         {"578437695752307201", "72623859790382856"},
         {"1.5399896e-36", "2.3879393e-38"},
         {"5.447603722011605e-270", "8.20788039913184e-304"}}}},
      // The sign bit set at either end: the signed rows differ from the unsigned ones.
      {"\xFF\xFE\xFD\xFC\xFB\xFA\xF9\xF8",
       {{{"255", "255"},
         {"-1", "-1"},
         {"65279", "65534"},
         {"-257", "-2"},
         {"4244504319", "4294901244"},
         {"-50462977", "-66052"},
         {"17940646550795321087", "18446460386757245432"},
         {"-506097522914230529", "-283686952306184"},
         {"-1.05505843e+37", "-nan"},
         {"-5.621885836375608e+274", "-nan"}}}},
      // Floats that read plainly in one order: 1.0 (32-bit LE), 1.0 (64-bit LE), -2.0 (BE), infinity.
      {std::string("\x00\x00\x80\x3F\x3F\x80\x00\x00", 8),
       {{{"0", "0"},
         {"0", "0"},
         {"0", "0"},
         {"0", "0"},
         {"1065353216", "32831"},
         {"1065353216", "32831"},
         {"141009136648192", "141009136648192"},
         {"141009136648192", "141009136648192"},
         {"1", "4.6006e-41"},
         {"6.96677701676056e-310", "6.96677701676056e-310"}}}},
      {std::string("\x00\x00\x00\x00\x00\x00\xF0\x3F", 8),
       {{{"0", "0"}, {"0", "0"}, {"0", "0"}, {"0", "0"}, {"0", "0"}, {"0", "0"},
         {"4607182418800017408", "61503"}, {"4607182418800017408", "61503"},
         {"0", "0"}, {"1", "3.03865e-319"}}}},
      {std::string("\xC0\x00\x00\x00\x00\x00\x00\x00", 8),
       {{{"192", "192"}, {"-64", "-64"}, {"192", "49152"}, {"192", "-16384"},
         {"192", "3221225472"}, {"192", "-1073741824"},
         {"192", "13835058055282163712"}, {"192", "-4611686018427387904"},
         {"2.69e-43", "-2"}, {"9.5e-322", "-2"}}}},
      {std::string("\x00\x00\x80\x7F\x00\x00\x80\xFF", 8),
       {{{"0", "0"}, {"0", "0"}, {"0", "0"}, {"0", "0"},
         {"2139095040", "32895"}, {"2139095040", "32895"},
         {"18410715278829682688", "141282949234943"}, {"-36028794879868928", "141282949234943"},
         {"inf", "4.6096e-41"}, {"-1.404448428688076e+306", "6.9803051560118e-310"}}}},
  };
  for (const auto& c : cases) {
    const auto rows = rows_of(c.bytes);
    for (std::size_t k = 0; k < kValueKinds; ++k) {
      // The cast through unsigned char makes a first byte of FF print as 255 and not as a negative
      // number where char is signed.
      EXPECT_EQ(rows[k], c.rows[k]) << caret_values(1, c.bytes).rows[k].name << " of case starting "
                                    << static_cast<int>(static_cast<unsigned char>(c.bytes[0]));
    }
  }
}

// Where the file ends within the widest value's eight bytes, the values that need more
// bytes than are left are blank; the narrower ones still read.
TEST(CaretValues, ValuesPastTheEndOfTheFileAreBlank) {
  const struct {
    std::size_t bytes_left;
    std::size_t widths_shown;  // rows from the top with a value: 8-bit 2, 16-bit 4, 32-bit 6
  } cases[] = {{0, 0}, {1, 2}, {2, 4}, {3, 4}, {4, 6}, {7, 6}, {8, 10}};
  for (const auto& c : cases) {
    // The length argument cuts the literal to its first bytes_left bytes, and 0 gives an empty
    // string.
    const CaretValues values = caret_values(5, std::string("\x01\x02\x03\x04\x05\x06\x07\x08", c.bytes_left));
    for (std::size_t k = 0; k < kValueKinds; ++k) {
      const bool integer = k < 8;
      // The count from the top works for the eight integer rows but not for the floats, which are
      // not in width order with them. With 4 bytes left, rows 0 to 5 and the 32-bit float in row 8
      // are filled, while the 64-bit integers in rows 6 and 7 between them are blank.
      const bool shown = integer ? k < c.widths_shown : (k == 8 ? c.bytes_left >= 4 : c.bytes_left >= 8);
      EXPECT_EQ(values.rows[k].little.empty(), !shown) << values.rows[k].name << ", " << c.bytes_left << " bytes";
      EXPECT_EQ(values.rows[k].big.empty(), !shown) << values.rows[k].name << ", " << c.bytes_left << " bytes";
    }
    // Binary needs one byte, so it is blank just when nothing is left, whereas the position is
    // shown even then.
    EXPECT_EQ(values.binary, c.bytes_left > 0 ? "00000001" : "") << c.bytes_left;
    EXPECT_EQ(values.position, "5 = 0x5");
  }
}

TEST(CaretValues, ThePositionInDecimalAndHexAndTheByteInBinary) {
  EXPECT_EQ(caret_values(1, "").position, "1 = 0x1");
  // A position beyond 32 bits must come through whole in both notations.
  EXPECT_EQ(caret_values(60'000'000'001, "").position, "60000000001 = 0xDF8475801");
  EXPECT_EQ(caret_values(1, "\xA5").binary, "10100101");
  // One zero byte is a value and reads as eight zeros; an empty string would give a blank.
  EXPECT_EQ(caret_values(1, std::string(1, '\0')).binary, "00000000");
}

// The arguments are the bytes, the width and whether the order is little-endian. Three bytes for a
// width of four give no value rather than a partial one, and eight FF bytes give the largest
// 64-bit number, not -1.
TEST(CaretValues, TheUnsignedValueGoToTakes) {
  EXPECT_EQ(unsigned_value("\x01\x02", 2, true), 513u);
  EXPECT_EQ(unsigned_value("\x01\x02", 2, false), 258u);
  EXPECT_EQ(unsigned_value("\x01\x02\x03", 4, true), std::nullopt);
  EXPECT_EQ(unsigned_value("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8, false), 18446744073709551615u);
}

}  // namespace
}  // namespace korvex
