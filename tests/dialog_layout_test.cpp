// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/dialogs/dialog_layout.h"
#include "tests/case_name.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace osv {
namespace {

using test_support::PrintTo;

// Checks the arithmetic and the choices behind the message and list dialogs without opening a
// window: which captions remain, where text, combo box and buttons go, and which icon and sound
// belong to a kind. Most checks are tables of cases run through one parameterized test, so a new
// rule is usually covered by adding a row. Sizes go in as plain numbers and positions come out in
// a layout structure. The sound tests work in two stages, first the list of event names for a
// kind, then the walk through that list with a scripted player.
struct SqueezeCase {
  const char* name;
  std::string in[3];
  std::string out[3];
};

class SqueezeCaptionsTest : public testing::TestWithParam<SqueezeCase> {};

TEST_P(SqueezeCaptionsTest, ClosesUpToTheFront) {
  const SqueezeCase& c = GetParam();
  // Empty captions are dropped and the others move forward in their order. When all three are
  // empty the first becomes a single blank, so there is still one caption that is not empty.
  const ButtonCaptions got = SqueezeCaptions(c.in[0], c.in[1], c.in[2]);
  EXPECT_EQ(got.first, c.out[0]);
  EXPECT_EQ(got.second, c.out[1]);
  EXPECT_EQ(got.third, c.out[2]);
}

INSTANTIATE_TEST_SUITE_P(Cases, SqueezeCaptionsTest,
                         testing::Values(SqueezeCase{"AllEmpty", {"", "", ""}, {" ", "", ""}},
                                         SqueezeCase{"OnlySecond", {"", "Нет", ""}, {"Нет", "", ""}},
                                         SqueezeCase{"FirstAndThird", {"Да", "", "Отмена"}, {"Да", "Отмена", ""}},
                                         SqueezeCase{"OnlyThird", {"", "", "Отмена"}, {"Отмена", "", ""}},
                                         SqueezeCase{"SecondAndThird", {"", "Да", "Нет"}, {"Да", "Нет", ""}},
                                         SqueezeCase{"AllThree", {"Да", "Нет", "Отмена"}, {"Да", "Нет", "Отмена"}},
                                         SqueezeCase{"OnlyFirst", {"Да", "", ""}, {"Да", "", ""}},
                                         // A blank is a caption like any other.
                                         SqueezeCase{"BlanksAreCaptions", {" ", "", " "}, {" ", " ", ""}}),
                         test_support::CaseName());

// Expected values follow from a few rules. The client width is text_left plus the text width plus
// 8, but at least 256: 48 + 200 + 8 gives exactly 256, and 48 + 500 + 8 gives 556. The buttons
// start 8 below the text or below a height of 32, whichever is greater, so a text height of 32
// gives 48 and 33 gives 49.
struct MessageCase {
  const char* name;
  DialogKind kind;
  PixelSize text;
  bool has_second;
  bool has_third;
  std::int32_t text_left;
  std::int32_t client_width;
  std::int32_t button_top;
  std::int32_t lefts[3];
  std::int32_t client_height;
};

class MessageLayoutTest : public testing::TestWithParam<MessageCase> {};

TEST_P(MessageLayoutTest, PlacesTextAndButtons) {
  const MessageCase& c = GetParam();
  const MessageLayout got = LayoutMessageDialog(c.kind, c.text, kStandardButton, c.has_second, c.has_third);
  EXPECT_EQ(got.text_left, c.text_left);
  EXPECT_EQ(got.text_top, 8);
  EXPECT_EQ(got.client_width, c.client_width);
  EXPECT_EQ(got.button_top, c.button_top);
  // A single button is centred with truncated halves: 256 / 2 - 75 / 2 = 128 - 37 = 91. Each
  // further button moves the first one left by 42, which gives 49 for two and 7 for three.
  EXPECT_EQ(got.button_left[0], c.lefts[0]);
  EXPECT_EQ(got.button_left[1], c.lefts[1]);
  // All three positions are filled in whether or not the buttons exist, each 83 after the one
  // before. With one button the third value can lie outside the window, as 257 does in a width of
  // 256, so callers must go by has_second and has_third.
  EXPECT_EQ(got.button_left[2], c.lefts[2]);
  // The standard button height of 25 and a margin of 8 come below button_top: 48 + 25 + 8 = 81.
  EXPECT_EQ(got.client_height, c.client_height);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MessageLayoutTest,
    testing::Values(
        MessageCase{"ShortQuestionTwoButtons", kQuestion, {200, 13}, true, false, 48, 256, 48, {49, 132, 215}, 81},
        MessageCase{"ThreeButtons", kQuestion, {120, 13}, true, true, 48, 256, 48, {7, 90, 173}, 81},
        MessageCase{"OneButton", kInformation, {120, 13}, false, false, 48, 256, 48, {91, 174, 257}, 81},
        MessageCase{"WideText", kInformation, {500, 13}, false, false, 48, 556, 48, {241, 324, 407}, 81},
        MessageCase{"WidePlainText", kPlain, {500, 13}, false, false, 8, 516, 48, {221, 304, 387}, 81},
        // Kinds without a name have no icon but keep the text clear of its place.
        MessageCase{"UnnamedKind", 5, {500, 13}, false, false, 48, 556, 48, {241, 324, 407}, 81},
        MessageCase{"LastKind", 255, {500, 13}, false, false, 48, 556, 48, {241, 324, 407}, 81},
        // Odd widths: every halving truncates.
        MessageCase{"OddWidthOneButton", kCritical, {203, 13}, false, false, 48, 259, 48, {92, 175, 258}, 81},
        MessageCase{"OddWidthThreeButtons", kCritical, {203, 13}, true, true, 48, 259, 48, {8, 91, 174}, 81},
        // The buttons keep below the icon until the text reaches past it.
        MessageCase{"TextAsHighAsIcon", kError, {100, 32}, false, false, 48, 256, 48, {91, 174, 257}, 81},
        MessageCase{"TextPastIcon", kError, {100, 33}, false, false, 48, 256, 49, {91, 174, 257}, 82},
        MessageCase{"ManyLines", kError, {600, 130}, true, false, 48, 656, 146, {249, 332, 415}, 179},
        MessageCase{"PlainManyLines", kPlain, {600, 130}, true, false, 8, 616, 146, {229, 312, 395}, 179}),
    [](const testing::TestParamInfo<MessageCase>& case_info) { return std::string(case_info.param.name); });

TEST(MessageLayout, UsesTheButtonSizeGiven) {
  // A window system with other metrics scales the buttons; the gaps stay.
  const MessageLayout got = LayoutMessageDialog(kQuestion, {200, 13}, {100, 30}, true, true);
  // Half the button width is 50, and each of the two further buttons shifts the start by 55, that
  // is half the width plus 5. The standard width of 75 gives 37 + 5 = 42 in the same way. The
  // result here is -32, so three wide buttons can begin left of the client area when the text is
  // narrow; the width does not grow for them.
  EXPECT_EQ(got.button_left[0], 128 - 50 - 55 - 55);
  EXPECT_EQ(got.button_left[1], got.button_left[0] + 108);
  EXPECT_EQ(got.button_left[2], got.button_left[1] + 108);
  EXPECT_EQ(got.client_height, 48 + 30 + 8);
}

// The client width is the prompt width plus 16, but at least 272, and the combo box takes all of
// it except 8 on either side. Downwards, each part begins 8 below the previous one: for the tall
// case the combo stands at 8 + 52 + 8 = 68 and the buttons at 68 + 24 + 8 = 100.
struct ListCase {
  const char* name;
  PixelSize prompt;
  std::int32_t combo_height;
  std::int32_t client_width;
  std::int32_t combo_width;
  std::int32_t combo_top;
  std::int32_t button_top;
  std::int32_t ok_left;
  std::int32_t cancel_left;
  std::int32_t client_height;
};

class ListLayoutTest : public testing::TestWithParam<ListCase> {};

TEST_P(ListLayoutTest, PlacesPromptComboAndButtons) {
  const ListCase& c = GetParam();
  const ListLayout got = LayoutListDialog(c.prompt, c.combo_height, kStandardButton);
  EXPECT_EQ(got.prompt_left, 8);
  EXPECT_EQ(got.prompt_top, 8);
  EXPECT_EQ(got.combo_left, 8);
  EXPECT_EQ(got.client_width, c.client_width);
  EXPECT_EQ(got.combo_width, c.combo_width);
  EXPECT_EQ(got.combo_top, c.combo_top);
  EXPECT_EQ(got.button_top, c.button_top);
  // The two buttons are placed like those of a message with two buttons: 272 / 2 - 37 - 42 = 57,
  // and the second one 83 further at 140.
  EXPECT_EQ(got.ok_left, c.ok_left);
  EXPECT_EQ(got.cancel_left, c.cancel_left);
  EXPECT_EQ(got.client_height, c.client_height);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListLayoutTest,
    testing::Values(ListCase{"ShortPrompt", {150, 13}, 21, 272, 256, 29, 58, 57, 140, 91},
                    ListCase{"WidePrompt", {500, 13}, 21, 516, 500, 29, 58, 179, 262, 91},
                    ListCase{"OddWidth", {257, 13}, 21, 273, 257, 29, 58, 57, 140, 91},
                    ListCase{"TallPromptAndCombo", {300, 52}, 24, 316, 300, 68, 100, 79, 162, 133}),
    [](const testing::TestParamInfo<ListCase>& case_info) { return std::string(case_info.param.name); });

TEST(ListLayout, DropDownShowsAtMostTwentyLines) {
  EXPECT_EQ(DropDownLines(0), 0);
  EXPECT_EQ(DropDownLines(3), 3);
  EXPECT_EQ(DropDownLines(20), 20);
  EXPECT_EQ(DropDownLines(21), 20);
  EXPECT_EQ(DropDownLines(50), 20);
  // The largest size_t shows that the limit has to be applied before the count is turned into a
  // narrower type.
  EXPECT_EQ(DropDownLines(std::numeric_limits<std::size_t>::max()), 20);
}

// The names of kinds and icons do not run in parallel: kError gets the warning icon and sound,
// while the error sound belongs to kCritical. Kinds without a name share the missing icon and the
// empty sound with kPlain, yet the message layout still indents their text by 48 where kPlain has
// 8.
struct KindCase {
  const char* name;
  DialogKind kind;
  DialogIcon icon;
  const char* sound;
};

class KindTest : public testing::TestWithParam<KindCase> {};

TEST_P(KindTest, ChoosesIconAndSound) {
  const KindCase& c = GetParam();
  EXPECT_EQ(IconOfKind(c.kind), c.icon);
  EXPECT_EQ(SoundEventOfKind(c.kind), c.sound);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KindTest,
    testing::Values(KindCase{"Critical", kCritical, DialogIcon::Critical, "dialog-error"},
                    KindCase{"Error", kError, DialogIcon::Warning, "dialog-warning"},
                    KindCase{"Information", kInformation, DialogIcon::Information, "dialog-information"},
                    KindCase{"Question", kQuestion, DialogIcon::Question, "dialog-question"},
                    KindCase{"Plain", kPlain, DialogIcon::None, ""}, KindCase{"Five", 5, DialogIcon::None, ""},
                    KindCase{"Largest", 255, DialogIcon::None, ""}),
    test_support::CaseName());

// Debian's freedesktop theme has no question sound: the exclamation plays.
TEST(SoundEvents, QuestionFallsBackToTheWarning) {
  using V = std::vector<std::string_view>;
  // The order is the order of trying, so the event that fits best must come first.
  EXPECT_EQ(SoundEventsOfKind(kQuestion), (V{"dialog-question", "dialog-warning"}));
  EXPECT_EQ(SoundEventsOfKind(kError), (V{"dialog-warning"}));
  EXPECT_EQ(SoundEventsOfKind(kCritical), (V{"dialog-error"}));
  // A plain message has an empty list, not a list holding an empty name, so there is nothing to
  // try.
  EXPECT_EQ(SoundEventsOfKind(kPlain), V{});
}

// Each row needs at least as many outcomes as attempts expected, because the scripted player reads
// one per call.
struct PlayCase {
  const char* name;
  std::vector<SoundOutcome> outcomes;  // for each event in turn
  const char* played;
  int attempts;
};

class PlayFirstFoundTest : public testing::TestWithParam<PlayCase> {};

TEST_P(PlayFirstFoundTest, MovesOnOnlyWhenTheSoundIsMissing) {
  const PlayCase& c = GetParam();
  std::vector<std::string_view> tried;
  const std::string_view played = PlayFirstFound(SoundEventsOfKind(kQuestion), [&](std::string_view event) {
    tried.push_back(event);
    // The event is recorded first, so size() - 1 is the index of the current attempt. One call too
    // many would read past the end of outcomes.
    return c.outcomes[tried.size() - 1];
  });
  EXPECT_EQ(played, c.played);
  // The count is needed beside the name: a failing device and a theme without either sound both
  // return an empty name, but the first stops after one attempt and the second after two.
  EXPECT_EQ(static_cast<int>(tried.size()), c.attempts);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayFirstFoundTest,
    testing::Values(PlayCase{"ThemeHasTheQuestion", {SoundOutcome::kPlayed}, "dialog-question", 1},
                    PlayCase{
                        "ThemeLacksTheQuestion", {SoundOutcome::kNotFound, SoundOutcome::kPlayed}, "dialog-warning", 2},
                    PlayCase{"ThemeLacksBoth", {SoundOutcome::kNotFound, SoundOutcome::kNotFound}, "", 2},
                    PlayCase{"DeviceFails", {SoundOutcome::kFailed}, "", 1}),
    [](const testing::TestParamInfo<PlayCase>& case_info) { return std::string(case_info.param.name); });

}  // namespace
}  // namespace osv
