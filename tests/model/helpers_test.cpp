// tests/model/helpers_test.cpp - number texts, path parts, analysis range and jitter classes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/paths.h"
#include "model/ranges.h"
#include "model/text_format.h"

namespace qv {
namespace {

// Checks small pure helpers for number texts and path parts, mostly as tables of input and
// expected output, and then the functions that read a Workspace. The analysis range tests share a
// fixture whose Window sets the time bounds, runs AnalysisRange and leaves the result in the
// workspace.
TEST(TextFormat, ShortenNumberText) {
  // Leading blanks and the zero before the point are dropped, so a bare "0" becomes empty while
  // "-0" stays as it is.
  const std::pair<const char*, const char*> cases[] = {
      {"   0.10000", ".10000"}, {"-0.5000", "-.5000"}, {"12.500", "12.500"}, {"0", ""},
      {"-0", "-0"},             {"  -0.25", "-.25"},   {"", ""},
  };
  for (auto [in, out] : cases) EXPECT_EQ(ShortenNumberText(in), out) << '"' << in << '"';
}

// Ordinary values show five digits. Below 0.001 the value is scaled and marked: 0.0005 becomes
// .500^m. The micro sign, written as two UTF-8 bytes, starts below 0.000001, which itself still
// reads .001^m.
TEST(TextFormat, ShortValueText) {
  const std::pair<double, const char*> cases[] = {
      {0.0, "0"},           {0.1, ".10000"},       {0.0005, ".500^m"},  {50.0, "50.000"},
      {1000.0, "1000.0"},   {-0.25, "-.25000"},    {0.00099, ".990^m"}, {0.0000005, ".500^\xC2\xB5"},
      {0.000001, ".001^m"}, {9.99995, "10.000"},   {5.0, "5.0000"},     {250.0, "250.00"},
  };
  for (auto [x, out] : cases) EXPECT_EQ(ShortValueText(x), out) << x;
}

TEST(TextFormat, FixedValueTextIsTwelveWide) {
  const std::pair<double, const char*> cases[] = {
      {0.0, "        0.00"},  {0.0005, "  0.00050000"}, {0.5, "     0.50000"},
      {-2.5, "     -2.5000"}, {1234.5, "      1234.5"},  {123456.0, "      123456"},
  };
  for (auto [x, out] : cases) EXPECT_EQ(FixedValueText(x), out) << x;
  // A negative value that rounds to zero loses its minus sign.
  EXPECT_EQ(FormatFixed(-0.0001, 2, 6), "  0.00");
}

// An overflowed S.D. or skew must read like an undefined value, never "inf" or "-nan".
TEST(TextFormat, ValuesThatAreNotFiniteReadAsNoValue) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  for (double x : {kInf, -kInf, std::numeric_limits<double>::quiet_NaN(), -std::nan("")}) {
    EXPECT_EQ(ShortValueText(x), "--") << x;
    EXPECT_EQ(FixedValueText(x), "          --") << x;
    EXPECT_EQ(FormatFixed(x, 3, 6), "    --") << x;
    // Shortening strips the padding but must leave the two dashes whole.
    EXPECT_EQ(ShortenNumberText(FormatFixed(x, 3, 10)), "--") << x;
  }
}

// Positions count from 1, so 0 can mean that the character was not found.
TEST(TextFormat, Positions) {
  EXPECT_EQ(FirstPosition("a.b.c", '.'), 2);
  EXPECT_EQ(LastPosition("a.b.c", '.'), 4);
  EXPECT_EQ(FirstPosition("abc", '.'), 0);
  EXPECT_EQ(LastPosition("", '.'), 0);
}

// The folder keeps its trailing separator, so folder and file name joined give the path again.
TEST(Paths, BothSeparatorsCount) {
  EXPECT_EQ(FileNameOfPath("C:\\data\\rec1.QVF"), "rec1.QVF");
  EXPECT_EQ(FolderOfPath("C:\\data\\rec1.QVF"), "C:\\data\\");
  EXPECT_EQ(ExtensionOfPath("C:\\data\\rec1.QVF"), "QVF");
  EXPECT_EQ(FileNameOfPath("/home/u/rec 1.qvf"), "rec 1.qvf");
  EXPECT_EQ(FolderOfPath("/home/u/rec 1.qvf"), "/home/u/");
  EXPECT_EQ(FolderOfPath("rec1.qvf"), "");
  EXPECT_EQ(FileNameOfPath("rec1"), "rec1");
  EXPECT_EQ(ExtensionOfPath("/data/rec1"), "");
  // A dot in a folder name is no extension of the file.
  EXPECT_EQ(ExtensionOfPath("/data/run.1/cells"), "");
  EXPECT_EQ(UpperExtensionOfPath("/data/cells.Qvd"), "QVD");
}

class AnalysisRangeTest : public ::testing::Test {
 protected:
  // Five spikes get indices 0 to 4 on channel 2, which panel 3 reads through c0.
  void SetUp() override {
    for (double t : {0.5, 1.0, 2.0, 3.0, 4.0}) ws.channel(2).spikes.Append(t);
    ws.panel(3).c0 = 2;
  }
  void Window(double t0, double t1) {
    ws.t0 = t0;
    ws.t1 = t1;
    AnalysisRange(ws, 3);
  }
  Workspace ws;
};

// The range holds last - first + 1 spikes. From 1.0 to 3.0 that is indices 1 and 2; an empty
// window gives 0, with first at the next spike, or at 5 when none follows.
TEST_F(AnalysisRangeTest, WindowBoundsAreHalfOpen) {
  Window(0.0, 100.0);
  EXPECT_EQ(ws.analysis_first, 0);
  EXPECT_EQ(ws.analysis_last, 4);
  Window(1.0, 3.0);  // t0 belongs to the window, t1 does not
  EXPECT_EQ(ws.analysis_first, 1);
  EXPECT_EQ(ws.analysis_last, 2);
  Window(2.1, 2.9);  // no spike inside: last = first - 1
  EXPECT_EQ(ws.analysis_first, 3);
  EXPECT_EQ(ws.analysis_last, 2);
  Window(5.0, 6.0);  // after the last spike
  EXPECT_EQ(ws.analysis_first, 5);
  EXPECT_EQ(ws.analysis_last, 4);
}

TEST(Ranges, SingleChannelAndJitterClass) {
  Workspace ws;
  EXPECT_TRUE(SingleChannel(ws, 1));
  ws.panel(1).c1 = 2;
  EXPECT_FALSE(SingleChannel(ws, 1));
  const double pswd = 0.02;  // thresholds 0.0004, 0.001, 0.002, 0.004
  // A value equal to a threshold falls in the class above it, so 0.0004 gives 3 and 0.004 gives 0.
  // Exactly 0.0 is an exception: it gives 1, not the 4 of other values below 0.0004.
  const std::pair<double, int> cases[] = {{0.0, 1},    {0.0002, 4}, {0.0004, 3}, {0.0009, 3},
                                          {0.0015, 2}, {0.003, 1},  {0.004, 0},  {1.0, 0}};
  for (auto [v, cls] : cases) EXPECT_EQ(JitterClass(v, pswd), cls) << v;
}

}  // namespace
}  // namespace qv
