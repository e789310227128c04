// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "tests/case_name.h"
#include "toolkit/startup/key_sequence.h"
#include "toolkit/startup/settings.h"

namespace osv {
namespace {

using test_support::PrintTo;

using namespace std::chrono_literals;

// A keyboard and a clock the test moves by hand: every sample is one 10 ms
// tick of the watcher.
class TypingTest : public ::testing::Test {
 protected:
  // Fifteen steps: seven letters and eight digits. The first letter counts only together with
  // Shift, which is what Chord presses.
  static constexpr const char* kSequence = "QWERTYU20142016";

  // The watcher reads the time through this object, so moving now_ is enough to let time pass for
  // it.
  TypingTest() : watcher_(kSequence, [this] { return now_; }) {}

  bool Sample() {
    // The clock moves before the tick, so two samples in a row are 10 ms apart.
    now_ += 10ms;
    const bool done = watcher_.Tick([this](KeyCode key) { return down_.count(key) > 0; });
    opened_ += done ? 1 : 0;
    return done;
  }
  // Holds the keys for three samples, then lets go and samples once more.
  void Press(std::set<KeyCode> keys) {
    down_ = std::move(keys);
    // One press takes 40 ms of the test's time: three samples with the keys down and one with
    // none.
    for (int i = 0; i < 3; ++i) Sample();
    down_.clear();
    Sample();
  }
  void Chord() { Press({kKeyShift, LetterKey('Q')}); }
  void Letters(const std::string& letters) {
    for (char c : letters) Press({LetterKey(c)});
  }
  void Digits(const std::string& digits, bool keypad = false) {
    for (char c : digits) Press({keypad ? KeypadDigitKey(c - '0') : DigitKey(c - '0')});
  }
  // Moves the clock without a sample, so the watcher learns of the pause at the next key press.
  void Wait(std::chrono::milliseconds pause) { now_ += pause; }

  // Members are initialized in the order of declaration, so the clock and the keys stand before
  // the watcher that reads them.
  std::chrono::steady_clock::time_point now_{};
  std::set<KeyCode> down_;
  KeySequenceWatcher watcher_;
  // Counts the samples that completed the sequence, so a second opening from one typing would
  // show.
  int opened_ = 0;
};

TEST_F(TypingTest, WholeSequenceOpensOnceAndStartsAgain) {
  Chord();
  Letters("WERTYU");
  Digits("2014201");
  EXPECT_EQ(opened_, 0);
  // The chord is one step, then six letters and seven digits: 14 of 15.
  EXPECT_EQ(watcher_.Progress(), 14);
  Digits("6");
  EXPECT_EQ(opened_, 1);
  EXPECT_EQ(watcher_.Progress(), 0);
  // Progress starts from nothing: the last keys alone do nothing more.
  Digits("20142016");
  EXPECT_EQ(opened_, 1);
  Chord();
  Letters("WERTYU");
  Digits("20142016");
  EXPECT_EQ(opened_, 2);
}

// A wrong key neither moves the progress nor resets it. Without the strays the presses are the
// chord, W, E, R, T, Y, U and the eight digits; the Q without Shift counts as a stray too.
TEST_F(TypingTest, StrayKeysBetweenTheStepsDoNotCount) {
  Chord();
  Letters("AWZZE");
  Press({kKeyEscape});
  Letters("RQTYU");
  Digits("29");
  Press({KeypadDigitKey(7)});
  Digits("0142016");
  EXPECT_EQ(opened_, 1);
}

TEST_F(TypingTest, KeypadAndMainRowDigitsCountAlike) {
  Chord();
  Letters("WERTYU");
  Digits("2014", /*keypad=*/true);
  Digits("20");
  Digits("16", /*keypad=*/true);
  EXPECT_EQ(opened_, 1);
}

// Q and Shift pressed one after the other make no chord: both must be down in the same sample.
// Without that first step the progress stays at 0, whatever follows.
TEST_F(TypingTest, StepsWithoutTheShiftChordDoNothing) {
  Letters("QWERTYU");
  Digits("20142016");
  Press({LetterKey('Q')});
  Press({kKeyShift});
  Letters("WERTYU");
  Digits("20142016");
  EXPECT_EQ(opened_, 0);
  EXPECT_EQ(watcher_.Progress(), 0);
}

struct PauseCase {
  const char* name;
  std::chrono::milliseconds pause;
  int after_step;  // the pause comes after this many accepted steps
  bool opens;
  // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its
  // raw bytes.
  friend void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.name; }
};

class PauseTest : public TypingTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(PauseTest, FiveSecondsWithoutAnAcceptedKeyLoseAllProgress) {
  const PauseCase& c = GetParam();
  // The first letter is left out because the chord has already passed that step, which is also why
  // `accepted` starts at 1.
  const std::string rest = std::string(kSequence).substr(1);
  int accepted = 1;
  Chord();
  // The loop below counts up before it compares, so it starts at step 2 and a pause right after
  // the chord has to be made here.
  if (c.after_step == 1) Wait(c.pause);
  for (char key : rest) {
    if (key >= 'A' && key <= 'Z')
      Letters(std::string(1, key));
    else
      Digits(std::string(1, key));
    if (++accepted == c.after_step) Wait(c.pause);
  }
  EXPECT_EQ(opened_, c.opens ? 1 : 0);
}

// The next press is sampled at the wait plus 40 ms after the first held sample and plus 20 ms
// after the last. So 4950 ms makes a gap of at most 4990 ms and 4980 ms one of at least 5000 ms,
// whichever held sample the watcher counts from.
INSTANTIATE_TEST_SUITE_P(Cases, PauseTest,
                         // A key is held for 30 ms; the last accepted sample was 10 ms before
                         // the release, so the waits below leave a total gap just under or at 5 s.
                         ::testing::Values(PauseCase{"JustUnderFiveSecondsAfterTheChord", 4950ms, 1, true},
                                           PauseCase{"FiveSecondsAfterTheChord", 4980ms, 1, false},
                                           PauseCase{"JustUnderFiveSecondsMidway", 4950ms, 9, true},
                                           PauseCase{"FiveSecondsMidway", 4980ms, 9, false},
                                           PauseCase{"FiveSecondsBeforeTheLastDigit", 6000ms, 14, false}),
                         [](const ::testing::TestParamInfo<PauseCase>& test_case) {
                           return std::string(test_case.param.name);
                         });

TEST_F(TypingTest, AfterATimeOutTypingMustRestartWithTheChord) {
  Chord();
  Letters("WERT");
  // Reaches the limit after five steps. The remaining letters and digits then match nothing, as
  // the watcher is waiting for the chord again.
  Wait(5s);
  Letters("YU");
  Digits("20142016");
  EXPECT_EQ(opened_, 0);
  Chord();
  Letters("WERTYU");
  Digits("20142016");
  EXPECT_EQ(opened_, 1);
}

// The two waits make more than 8 s since the T, yet neither gap alone reaches 5 s because the
// second chord lies between them. The five steps already passed stay, so Y and U go on from there.
TEST_F(TypingTest, ChordAgainMidwayOnlyRenewsTheTime) {
  Chord();
  Letters("WERT");
  Wait(4s);
  Chord();
  Wait(4s);
  Letters("YU");
  Digits("20142016");
  EXPECT_EQ(opened_, 1);
}

TEST_F(TypingTest, KeysHeldTogetherPassSeveralStepsInOneSample) {
  Chord();
  down_ = {LetterKey('W'), LetterKey('E'), LetterKey('R')};
  Sample();
  // The chord and three letters, passed in a single tick.
  EXPECT_EQ(watcher_.Progress(), 4);
  // Held in the wrong order of the sequence they still pass: each step
  // only asks whether its key is down once the steps before it are set.
  down_ = {LetterKey('U'), LetterKey('Y'), LetterKey('T')};
  Sample();
  EXPECT_EQ(watcher_.Progress(), 7);
}

// Fifteen steps in four ticks: three A, four B, four 1 and four 2. A held key need not be released
// between equal steps, and Shift is needed for the first A alone.
TEST(KeySequenceWatcher, OneHeldKeyPassesRepeatedSteps) {
  std::chrono::steady_clock::time_point now{};
  KeySequenceWatcher watcher("AAABBBB11112222", [&now] { return now; });
  const std::set<KeyCode> held_keys[] = {
      {kKeyShift, LetterKey('A')}, {LetterKey('B')}, {DigitKey(1)}, {KeypadDigitKey(2)}};
  bool opened = false;
  for (const auto& held : held_keys) {
    now += 10ms;
    // Overwritten at each tick, so the check after the loop sees the result of the last one, in
    // which the four 2 are passed on the keypad.
    opened = watcher.Tick([&held](KeyCode key) { return held.count(key) > 0; });
  }
  EXPECT_TRUE(opened);
}

struct SequenceTextCase {
  const char* name;
  const char* text;
  bool valid;
};

class SequenceTextTest : public ::testing::TestWithParam<SequenceTextCase> {};

TEST_P(SequenceTextTest, SevenLettersThenEightDigits) {
  // Both functions must agree on each text, the yes-or-no check and the parser.
  EXPECT_EQ(IsValidKeySequence(GetParam().text), GetParam().valid);
  EXPECT_EQ(ParseKeySequence(GetParam().text).has_value(), GetParam().valid);
}

// The Cyrillic letter takes two bytes in UTF-8, so that text is also one byte too long, besides
// holding a letter with no Latin key.
INSTANTIATE_TEST_SUITE_P(Cases, SequenceTextTest,
                         ::testing::Values(SequenceTextCase{"UpperCase", "QWERTYU20142016", true},
                                           SequenceTextCase{"LowerCase", "qwertyu20142016", true},
                                           SequenceTextCase{"DigitAmongTheLetters", "QWERTY120142016", false},
                                           SequenceTextCase{"ShortOfADigit", "QWERTYU2014201", false},
                                           SequenceTextCase{"ADigitTooMany", "QWERTYU201420167", false},
                                           SequenceTextCase{"CyrillicLetter", "ЯWERTYU20142016", false},
                                           SequenceTextCase{"Empty", "", false}),
                         test_support::CaseName());

// Two failed parses would compare equal as well; the LowerCase case above shows that this text
// does parse.
TEST(KeySequenceWatcher, LowerCaseLettersAskForTheSameKeys) {
  EXPECT_EQ(ParseKeySequence("qwertyu20142016"), ParseKeySequence("QWERTYU20142016"));
}

// With six letters there is no sequence to follow. Holding every key down must still not count as
// having passed all of its steps.
TEST(KeySequenceWatcher, InvalidSequenceIsNeverCompleted) {
  KeySequenceWatcher watcher("QWERTY", [] { return std::chrono::steady_clock::time_point{}; });
  EXPECT_FALSE(watcher.Tick([](KeyCode) { return true; }));
}

// A constant that does not parse would leave a watcher that cannot be completed, as the test above
// shows, without any other sign of it.
TEST(KeySequenceWatcher, ProgramSequenceIsValid) { EXPECT_TRUE(ParseKeySequence(PhotoKeySequence).has_value()); }

}  // namespace
}  // namespace osv
