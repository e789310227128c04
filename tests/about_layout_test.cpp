// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/dialogs/about_layout.h"

namespace osv {
namespace {

using Tops = std::vector<std::int32_t>;

// Captions narrow enough for the values' usual lefts, 100 and 45.
AboutRowInput Detail(std::int32_t width, std::int32_t caption = 80) { return {{caption, 13}, {width, 13}}; }
AboutRowInput Contact(std::int32_t width, std::int32_t height = 13, std::int32_t caption = 30) {
  return {{caption, 13}, {width, height}};
}

struct AboutCase {
  const char* name;
  AboutLayoutInput input;
  Tops detail_tops;
  std::int32_t heading_top;
  Tops contact_tops;
  std::int32_t client_width;
  std::int32_t client_height;
  friend void PrintTo(const AboutCase& c, std::ostream* os) { *os << c.name; }
};

class AboutLayoutTest : public ::testing::TestWithParam<AboutCase> {};

TEST_P(AboutLayoutTest, RowsAndWindowSize) {
  const AboutCase& c = GetParam();
  const AboutLayout got = LayoutAboutDialog(c.input);
  EXPECT_EQ(got.details_value_left, 100);
  EXPECT_EQ(got.contacts_value_left, 45);
  EXPECT_EQ(got.detail_tops, c.detail_tops);
  EXPECT_EQ(got.heading_top, c.heading_top);
  EXPECT_EQ(got.contact_tops, c.contact_tops);
  EXPECT_EQ(got.client_width, c.client_width);
  EXPECT_EQ(got.client_height, c.client_height);
  // Both buttons flush right with an 8-pixel margin, "Фото" 8 pixels above
  // "OK", whose bottom edge is 32 pixels above the bottom of the window.
  EXPECT_EQ(got.ok_left, got.client_width - 75 - 8);
  EXPECT_EQ(got.photo_left, got.ok_left);
  EXPECT_EQ(got.ok_top + 25, got.client_height - 32);
  EXPECT_EQ(got.photo_top + 25 + 8, got.ok_top);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AboutLayoutTest,
    ::testing::Values(
        // Title 300 × 22: W starts at 316, Y at 38; three detail rows of
        // 17 each; 4; heading 13 + 4; e-mail on two lines (26 + 4), site and
        // author (17 each); 4 + 4.
        AboutCase{"AllRows",
                  {{300, 22},
                   {Detail(20), Detail(60), Detail(60)},
                   {100, 13},
                   {Contact(120, 26), Contact(140), Contact(150)}},
                  {38, 55, 72},
                  93,
                  {110, 140, 157},
                  316,
                  182},
        // Empty arguments leave their rows out and the rows below move up.
        AboutCase{"NoArguments",
                  {{300, 22}, {}, {100, 13}, {Contact(120, 26), Contact(140), Contact(150)}},
                  {},
                  42,
                  {59, 89, 106},
                  316,
                  131},
        AboutCase{"OnlyTheChangeDate",
                  {{300, 22}, {Detail(60)}, {100, 13}, {Contact(120, 26), Contact(140), Contact(150)}},
                  {38},
                  59,
                  {76, 106, 123},
                  316,
                  148},
        // A short title: the widest row sets the width (100 + 200 + 8).
        AboutCase{"RowWiderThanTitle",
                  {{80, 22}, {Detail(200)}, {100, 13}, {Contact(60, 26), Contact(60), Contact(60)}},
                  {38},
                  59,
                  {76, 106, 123},
                  308,
                  148},
        // A long title makes the window wider than any row needs.
        AboutCase{"LongTitle",
                  {{700, 22}, {Detail(200)}, {100, 13}, {Contact(60, 26), Contact(300), Contact(60)}},
                  {38},
                  59,
                  {76, 106, 123},
                  716,
                  148}),
    [](const ::testing::TestParamInfo<AboutCase>& test_case) { return std::string(test_case.param.name); });

// A caption wider than its group's room moves the whole group's values
// right, to keep a gap of 6 pixels, and the window widens with them.
TEST(AboutLayout, WideCaptionMovesItsGroupsValues) {
  AboutLayoutInput input{{100, 22},
                         {Detail(60, 80), Detail(60, 95), Detail(150, 86)},
                         {100, 13},
                         {Contact(60, 26, 30), Contact(60, 13, 31), Contact(150, 13, 31)}};
  const AboutLayout got = LayoutAboutDialog(input);
  EXPECT_EQ(got.details_value_left, 8 + 95 + 6);
  EXPECT_EQ(got.contacts_value_left, 45);
  EXPECT_EQ(got.client_width, 8 + 95 + 6 + 150 + 8);
  input.contacts[1].caption.width = 40;
  EXPECT_EQ(LayoutAboutDialog(input).contacts_value_left, 8 + 40 + 6);
}

// The buttons stand beside the lower rows; a value that would reach under
// them widens the window until it ends a margin short of the buttons.
TEST(AboutLayout, ValueBesideTheButtonsIsNeverCovered) {
  AboutLayoutInput input{{300, 22}, {}, {100, 13}, {Contact(120, 26), Contact(260), Contact(150)}};
  const AboutLayout got = LayoutAboutDialog(input);
  // The site row (top 89, 13 high) meets the buttons' band from 41 to 99.
  ASSERT_EQ(got.contact_tops[1], 89);
  EXPECT_EQ(got.photo_top, 41);
  EXPECT_EQ(got.client_width, 45 + 260 + 8 + 75 + 8);
  EXPECT_GE(got.ok_left, 45 + 260 + 8);
}

TEST(AboutLayout, RowsBelowTheButtonsDoNotWidenTheWindow) {
  // The author row (top 106) lies below the bottom of "OK" (99): a wide
  // value there needs only its own margin.
  AboutLayoutInput input{{300, 22}, {}, {100, 13}, {Contact(120, 26), Contact(140), Contact(290)}};
  const AboutLayout got = LayoutAboutDialog(input);
  EXPECT_EQ(got.ok_top + 25, 99);
  EXPECT_EQ(got.client_width, 45 + 290 + 8);
}

}  // namespace
}  // namespace osv
