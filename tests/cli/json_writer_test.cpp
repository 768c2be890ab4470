// tests/cli/json_writer_test.cpp - JSON strings and numbers.
#include "cli/json_writer.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>

#include "support/case_printing.h"

namespace qv {
namespace {

// Checks the two append functions of the JSON writer and the number text by itself. The string
// table pairs raw bytes with the quoted form expected, covering escapes, valid UTF-8 and bytes
// that have to be converted. The number table covers shortest forms and values that JSON cannot
// express, and the last test reads the text back to prove that no digit was lost.
struct StringCase {
  std::string text;
  std::string json;
};
void PrintTo(const StringCase& c, std::ostream* os) {
  test_support::PrintFields(os, "text", c.text, "json", c.json);
}

class JsonString : public ::testing::TestWithParam<StringCase> {};

// The result includes the surrounding quotes, so callers must not add their own.
TEST_P(JsonString, IsEscapedAndValidUtf8) {
  std::string out;
  AppendJsonString(out, GetParam().text);
  EXPECT_EQ(out, GetParam().json);
}

// The case with control characters passes its length, 4, because it begins with a zero byte, at
// which a plain literal would end. A slash and the byte 7F stay unescaped.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonString,
    ::testing::Values(
        StringCase{"plain", "\"plain\""}, StringCase{"a\"b\\c/", "\"a\\\"b\\\\c/\""},
        StringCase{"\t\n\r\b\f", "\"\\t\\n\\r\\b\\f\""},
        StringCase{std::string("\x00\x01\x1f\x7f", 4), "\"\\u0000\\u0001\\u001f\x7f\""},
        // Well-formed UTF-8 passes through: micro sign, euro sign, a four-byte character.
        StringCase{"\xC2\xB5 \xE2\x82\xAC \xF0\x9F\x92\xA1",
                   "\"\xC2\xB5 \xE2\x82\xAC \xF0\x9F\x92\xA1\""},
        // Bytes of an 8-bit name are taken as Latin-1.
        StringCase{"5 \xB5s", "\"5 \xC2\xB5s\""}, StringCase{"\xE9t\xE9", "\"\xC3\xA9t\xC3\xA9\""},
        // Overlong, surrogate, above U+10FFFF and cut-off sequences are not UTF-8.
        StringCase{"\xC0\xAF", "\"\xC3\x80\xC2\xAF\""},
        StringCase{"\xED\xA0\x80", "\"\xC3\xAD\xC2\xA0\xC2\x80\""},
        StringCase{"\xF4\x90\x80\x80", "\"\xC3\xB4\xC2\x90\xC2\x80\xC2\x80\""},
        StringCase{"\xE2\x82", "\"\xC3\xA2\xC2\x82\""}));

struct NumberCase {
  double value;
  const char* json;
};
void PrintTo(const NumberCase& c, std::ostream* os) {
  test_support::PrintFields(os, "value", c.value, "json", c.json);
}

class JsonNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(JsonNumber, IsShortestRoundTripOrNull) {
  std::string out;
  AppendJsonNumber(out, GetParam().value);
  EXPECT_EQ(out, GetParam().json);
}

// 0.1 + 0.2 needs 17 digits to differ from 0.3, while 20.0 needs no decimal point. JSON has no NaN
// or infinity, so both become null.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonNumber,
    ::testing::Values(NumberCase{20.0, "20"}, NumberCase{0.1 + 0.2, "0.30000000000000004"},
                      NumberCase{-0.5, "-0.5"}, NumberCase{1e-7, "1e-07"},
                      NumberCase{std::numeric_limits<double>::quiet_NaN(), "null"},
                      NumberCase{-std::numeric_limits<double>::infinity(), "null"}));

TEST(ShortestNumberText, ReadsBackToTheSameDouble) {
  // Besides ordinary values, the list holds the smallest and the largest positive double, 5e-324
  // and 1.7976931348623157e308.
  for (double v : {1.0 / 3.0, 599.8765432109876, 5e-324, 1.7976931348623157e308, 123456.789}) {
    const std::string s = ShortestNumberText(v);
    double back = 0.0;
    // from_chars rounds correctly and ignores the locale, so a difference from the original value
    // would come from the text.
    std::from_chars(s.data(), s.data() + s.size(), back);
    EXPECT_EQ(back, v) << s;
  }
}

}  // namespace
}  // namespace qv
