// Text colours against the palette's background: kept where they can be
// read, else moved along their own hue just far enough.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/case_name.h"
#include "toolkit/contrast.h"

namespace osv {
namespace {

using test_support::PrintTo;

TEST(Contrast, RatioOfTheGuidelines) {
  EXPECT_DOUBLE_EQ(ContrastRatio({0, 0, 0}, {255, 255, 255}), 21.0);
  EXPECT_DOUBLE_EQ(ContrastRatio({255, 255, 255}, {0, 0, 0}), 21.0);
  EXPECT_DOUBLE_EQ(ContrastRatio({119, 119, 119}, {119, 119, 119}), 1.0);
  // #767676 on white is the lightest grey that passes 4.5.
  EXPECT_GE(ContrastRatio({0x76, 0x76, 0x76}, {255, 255, 255}), 4.5);
  EXPECT_LT(ContrastRatio({0x77, 0x77, 0x77}, {255, 255, 255}), 4.5);
}

struct ReadableCase {
  const char* name;
  Rgb wanted, background;
};

class Readable : public ::testing::TestWithParam<ReadableCase> {};

// Which channel leads and which trail: the hue, as far as mixing with white
// or black keeps it.
bool SameHue(Rgb a, Rgb b) {
  auto order = [](Rgb c) { return std::make_tuple(c.r >= c.g, c.g >= c.b, c.r >= c.b); };
  return order(a) == order(b);
}

TEST_P(Readable, ReachesTheRatioKeepingTheHueAndNoFurther) {
  const ReadableCase& c = GetParam();
  const Rgb got = ReadableOn(c.wanted, c.background);
  EXPECT_GE(ContrastRatio(got, c.background), kReadableContrast);
  EXPECT_TRUE(SameHue(got, c.wanted)) << int(got.r) << "," << int(got.g) << "," << int(got.b);
  if (ContrastRatio(c.wanted, c.background) >= kReadableContrast) {
    EXPECT_EQ(got, c.wanted) << "readable already";
  } else {
    // One step less of the way would not do: each channel a step back.
    const Rgb back{static_cast<std::uint8_t>(got.r + (got.r > c.wanted.r   ? -1
                                                      : got.r < c.wanted.r ? 1
                                                                           : 0)),
                   static_cast<std::uint8_t>(got.g + (got.g > c.wanted.g   ? -1
                                                      : got.g < c.wanted.g ? 1
                                                                           : 0)),
                   static_cast<std::uint8_t>(got.b + (got.b > c.wanted.b   ? -1
                                                      : got.b < c.wanted.b ? 1
                                                                           : 0))};
    EXPECT_LT(ContrastRatio(back, c.background), kReadableContrast + 0.1);
  }
}

INSTANTIATE_TEST_SUITE_P(Colours, Readable,
                         ::testing::Values(ReadableCase{"BlueOnLight", {0, 0, 255}, {239, 239, 239}},
                                           ReadableCase{"MaroonOnLight", {128, 0, 0}, {239, 239, 239}},
                                           ReadableCase{"BlueOnDark", {0, 0, 255}, {45, 45, 45}},
                                           ReadableCase{"MaroonOnDark", {128, 0, 0}, {45, 45, 45}},
                                           ReadableCase{"MaroonOnBlack", {128, 0, 0}, {0, 0, 0}},
                                           ReadableCase{"BlueOnNavy", {0, 0, 255}, {0, 0, 96}},
                                           ReadableCase{"MaroonOnMidGrey", {128, 0, 0}, {128, 128, 128}},
                                           ReadableCase{"YellowOnWhite", {255, 255, 0}, {255, 255, 255}}),
                         test_support::CaseName());

// A background where no colour of that hue reaches the ratio: black or
// white, whichever stands out more.
TEST(Contrast, AtWorstBlackOrWhite) {
  const Rgb grey{118, 118, 118};
  const Rgb got = ReadableOn({0, 0, 255}, grey, 7.0);
  EXPECT_TRUE(got == (Rgb{0, 0, 0}) || got == (Rgb{255, 255, 255}));
  EXPECT_GE(ContrastRatio(got, grey), ContrastRatio(Rgb{255, 255, 255}, grey) - 1e-9);
}

}  // namespace
}  // namespace osv
