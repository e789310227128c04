// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QEventLoop>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <functional>
#include <string>

#include "tests/case_name.h"
#include "tests/ui/when_modal.h"
#include "toolkit/dialogs/ui/about_dialog.h"
#include "toolkit/dialogs/ui/dialogs.h"
#include "toolkit/dialogs/ui/image_store.h"
#include "toolkit/dialogs/ui/keyboard_state.h"
#include "toolkit/dialogs/ui/photo_window.h"
#include "toolkit/startup/settings.h"
#include "toolkit/startup/ui/toolkit_start.h"

namespace osv::ui {
namespace {

using test_support::PrintTo;

using namespace std::chrono_literals;
using test::Pump;
using test::WhenModal;

// Where keys go when no window of the test has the focus.
QWidget* fallback_target = nullptr;

// Follows the order in which Qt routes keys: an active modal dialog takes them first, through its
// focused child or, if none has the focus, itself. The fallback is set only while a KeyboardTest
// lives, so without that fixture the result can be null.
QWidget* KeyTarget() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal->focusWidget() ? modal->focusWidget() : modal;
  if (QWidget* focus = QApplication::focusWidget()) return focus;
  return fallback_target;
}

// Delivers the event synchronously, so a test may check the key state on the next line without
// running the event loop. The scan code tells apart physical keys that share one Qt key; tests
// that don't care leave it 0.
void SendKey(QWidget* target, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             quint32 scan = 0, bool repeat = false) {
  QKeyEvent event(type, key, modifiers, scan, 0, 0, QString(), repeat);
  QApplication::sendEvent(target, &event);
}

// Each key is held long enough for the 10 ms timers to see it.
void Type(const std::string& keys) {
  for (char c : keys) {
    // Looked up anew for each character, so that keys follow a dialog that opens midway, but kept
    // from press to release, so that both reach the same widget.
    QWidget* target = KeyTarget();
    // Takes only ASCII letters and digits: 'g' and 'G' both give Key_A + 6, which is Key_G, and
    // '7' gives Key_0 + 7. The case of a letter survives only as the Shift below.
    const int key = c >= 'a' ? Qt::Key_A + (c - 'a') : c >= 'A' ? Qt::Key_A + (c - 'A') : Qt::Key_0 + (c - '0');
    const bool shift = c >= 'A' && c <= 'Z';
    if (shift) SendKey(target, QEvent::KeyPress, Qt::Key_Shift);
    SendKey(target, QEvent::KeyPress, key, shift ? Qt::ShiftModifier : Qt::NoModifier);
    Pump(25ms);
    SendKey(target, QEvent::KeyRelease, key, shift ? Qt::ShiftModifier : Qt::NoModifier);
    if (shift) SendKey(target, QEvent::KeyRelease, Qt::Key_Shift);
    Pump(15ms);
  }
}

// The program's sequence as typed: the first letter with Shift.
std::string Sequence() {
  std::string keys = PhotoKeySequence;
  // Capitals first, then everything after the first character back to small letters: "aBC1"
  // becomes "ABC1", then "Abc1". Digits pass through both loops unchanged.
  for (char& c : keys) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  for (std::size_t i = 1; i < keys.size(); ++i)
    if (keys[i] >= 'A' && keys[i] <= 'Z') keys[i] = static_cast<char>(keys[i] - 'A' + 'a');
  return keys;
}

// These three are the conditions by which WhenModal picks the window to act on. This one accepts
// null; the next two dereference their argument.
bool IsPhotoWindow(QWidget* w) { return qobject_cast<AuthorPhotoWindow*>(w) != nullptr; }
bool IsAbout(QWidget* w) { return w->objectName() == QLatin1String("About"); }
bool IsMyPhoto(QWidget* w) { return w->windowTitle() == QStringLiteral("Мое фото!"); }

int OpenPhotoWindows() {
  int count = 0;
  // Only visible windows count, as a closed one may still be among the top-level widgets until it
  // is deleted.
  for (QWidget* w : QApplication::topLevelWidgets()) count += IsPhotoWindow(w) && w->isVisible() ? 1 : 0;
  return count;
}

// Two null pixmaps would give equal images, so a picture that failed to load must not pass as the
// same. Testing one side is enough: if only the other is null, the images differ.
bool SamePicture(const QPixmap& a, const QPixmap& b) { return !a.isNull() && a.toImage() == b.toImage(); }

// The key state belongs to the whole application, so it is cleared before and after each test; a
// key left pressed by one test would otherwise be down in the next. The widget is never shown and
// so cannot get the focus, which is why it serves as the fallback target.
class KeyboardTest : public ::testing::Test {
 protected:
  KeyboardTest() {
    KeyboardState::Application().Clear();
    fallback_target = &widget_;
  }
  ~KeyboardTest() override {
    // Reset before widget_ is destroyed, since members go only after this body has run.
    fallback_target = nullptr;
    KeyboardState::Application().Clear();
  }
  const KeyboardState& Keys() { return KeyboardState::Application(); }
  QWidget widget_;
};

// --- the key state ----------------------------------------------------------

struct KeyCase {
  const char* name;
  int key;
  Qt::KeyboardModifiers modifiers;
  KeyCode code;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from KeyboardTest.
class KeyCodeTest : public KeyboardTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyCodeTest, PressAndReleaseOfAnyWidgetAreSeen) {
  const KeyCase& c = GetParam();
  SendKey(&widget_, QEvent::KeyPress, c.key, c.modifiers);
  EXPECT_TRUE(Keys().IsDown(c.code));
  SendKey(&widget_, QEvent::KeyRelease, c.key, c.modifiers);
  EXPECT_FALSE(Keys().IsDown(c.code));
}

// Key_7 stands here twice: Qt gives both sevens the same key, and only KeypadModifier leads to the
// other code.
INSTANTIATE_TEST_SUITE_P(Cases, KeyCodeTest,
                         ::testing::Values(KeyCase{"Letter", Qt::Key_G, Qt::NoModifier, LetterKey('G')},
                                           KeyCase{"LetterWithShift", Qt::Key_O, Qt::ShiftModifier, LetterKey('O')},
                                           KeyCase{"MainRowDigit", Qt::Key_7, Qt::NoModifier, DigitKey(7)},
                                           KeyCase{"KeypadDigit", Qt::Key_7, Qt::KeypadModifier, KeypadDigitKey(7)},
                                           KeyCase{"Shift", Qt::Key_Shift, Qt::ShiftModifier, kKeyShift},
                                           KeyCase{"Escape", Qt::Key_Escape, Qt::NoModifier, kKeyEscape}),
                         [](const ::testing::TestParamInfo<KeyCase>& test_case) {
                           return std::string(test_case.param.name);
                         });

TEST_F(KeyboardTest, KeysTheToolkitNeverAsksAboutAreNotKept) {
  // The keypad's 7 with Num Lock off is Home: no digit.
  SendKey(&widget_, QEvent::KeyPress, Qt::Key_Home, Qt::KeypadModifier);
  SendKey(&widget_, QEvent::KeyPress, Qt::Key_F5);
  // Home came with KeypadModifier, so a mapping that looked at the modifier alone would show up as
  // some digit held down.
  for (int digit = 0; digit < 10; ++digit) {
    EXPECT_FALSE(Keys().IsDown(DigitKey(digit)));
    EXPECT_FALSE(Keys().IsDown(KeypadDigitKey(digit)));
  }
}

TEST_F(KeyboardTest, BothShiftKeysCountAndEachIsReleasedApart) {
  constexpr quint32 kLeftShift = 50, kRightShift = 62;
  // Both presses carry the same Qt key, so only the scan codes 50 and 62 tell them apart. A single
  // flag for Shift would be cleared by the first release.
  SendKey(&widget_, QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, kLeftShift);
  SendKey(&widget_, QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, kRightShift);
  SendKey(&widget_, QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier, kLeftShift);
  EXPECT_TRUE(Keys().IsDown(kKeyShift)) << "the right Shift is still held";
  SendKey(&widget_, QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier, kRightShift);
  EXPECT_FALSE(Keys().IsDown(kKeyShift));
}

TEST_F(KeyboardTest, ReleaseFindsItsPressByScanCodeWhenTheKeyChanged) {
  // 2 pressed, Shift pressed, then the same key released as @.
  SendKey(&widget_, QEvent::KeyPress, Qt::Key_2, Qt::NoModifier, 11);
  // Key_At is not the key that was pressed; only the scan code 11 leads back to the 2. Without
  // that match the digit would stay down for good.
  SendKey(&widget_, QEvent::KeyRelease, Qt::Key_At, Qt::ShiftModifier, 11);
  EXPECT_FALSE(Keys().IsDown(DigitKey(2)));
}

TEST_F(KeyboardTest, AutoRepeatNeitherAddsNorReleases) {
  SendKey(&widget_, QEvent::KeyPress, Qt::Key_S);
  // While a key is held, systems may send releases and presses marked as repeats. The repeated
  // release must not end the hold, and the repeated press must not count as a second one, or the
  // single real release at the end would not be enough.
  SendKey(&widget_, QEvent::KeyRelease, Qt::Key_S, Qt::NoModifier, 0, /*repeat=*/true);
  SendKey(&widget_, QEvent::KeyPress, Qt::Key_S, Qt::NoModifier, 0, /*repeat=*/true);
  EXPECT_TRUE(Keys().IsDown(LetterKey('S')));
  SendKey(&widget_, QEvent::KeyRelease, Qt::Key_S);
  EXPECT_FALSE(Keys().IsDown(LetterKey('S')));
}

TEST_F(KeyboardTest, LeavingTheProgramReleasesEverything) {
  SendKey(&widget_, QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
  SendKey(&widget_, QEvent::KeyPress, Qt::Key_O, Qt::ShiftModifier);
  // Once another program has the keyboard, the releases go there and never arrive here, so the
  // held keys must be dropped when the application becomes inactive.
  QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
  QApplication::sendEvent(qApp, &inactive);
  EXPECT_FALSE(Keys().IsDown(kKeyShift));
  EXPECT_FALSE(Keys().IsDown(LetterKey('O')));
}

struct X11Case {
  quint32 code;
  KeyCode key;
};

TEST(KeyboardLayout, X11KeyCodesNameTheLatinKeyWhateverTheLayout) {
  // The digit row runs 1 to 9 and then 0, so code 10 is the 1 and 19 is the 0. Codes 9, 20 and 59
  // lie directly beside accepted ones and check the edges of the ranges.
  for (const X11Case& c : {X11Case{10, DigitKey(1)}, X11Case{19, DigitKey(0)}, X11Case{24, LetterKey('Q')},
                           X11Case{32, LetterKey('O')}, X11Case{38, LetterKey('A')}, X11Case{58, LetterKey('M')},
                           X11Case{9, kKeyNone}, X11Case{20, kKeyNone}, X11Case{59, kKeyNone}, X11Case{87, kKeyNone}})
    EXPECT_EQ(KeyCodeOfX11KeyCode(c.code), c.key) << c.code;
}

// --- the photo window -------------------------------------------------------

TEST(PhotoStore, ThreePortraitsOfTheSameSizeWithoutTransparency) {
  for (int number : {kFirstPhoto, kSecondPhoto, kThirdPhoto}) {
    const QPixmap photo = StorePhoto(number);
    ASSERT_FALSE(photo.isNull()) << number;
    EXPECT_EQ(photo.size(), QSize(205, 256)) << number;
    EXPECT_FALSE(photo.hasAlphaChannel()) << number;
  }
  EXPECT_FALSE(SamePicture(StorePhoto(kFirstPhoto), StorePhoto(kSecondPhoto)));
  EXPECT_FALSE(SamePicture(StorePhoto(kSecondPhoto), StorePhoto(kThirdPhoto)));
  // The photo numbers are not simply 1, 2, 3: 2 belongs to none of them, and an unknown number
  // yields a null pixmap.
  EXPECT_TRUE(StorePhoto(2).isNull());
}

TEST(PhotoWindow, GeometryAndTexts) {
  // The function answers whether a key is down. Here it always says no, so the window does not
  // depend on the application's key state.
  AuthorPhotoWindow window([](KeyCode) { return false; });
  EXPECT_EQ(window.windowTitle(), QString::fromUtf8(AuthorName));
  // The parts add up: the photo is 205 wide, the text starts at 207 after a gap of 2, and 207 +
  // 250 = 457. The button, 100 wide, is centred: (457 - 100) / 2 is 178 when rounded down.
  EXPECT_EQ(window.size(), QSize(457, 300));
  EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "the window can be resized";
  EXPECT_EQ(window.Photo()->geometry(), QRect(0, 0, 205, 256));
  EXPECT_EQ(window.Photo()->toolTip(), QStringLiteral("Щелкните по картинке для смены фото"));
  EXPECT_EQ(window.Biography()->geometry(), QRect(207, 0, 250, 256));
  EXPECT_TRUE(window.Biography()->isReadOnly());
  // toPlainText separates lines with a bare '\n', so the source text has its line breaks brought
  // to the same form before the comparison.
  EXPECT_EQ(window.Biography()->toPlainText(), WithPlainLineBreaks(QString::fromUtf8(AuthorBiography)));
  EXPECT_EQ(window.Biography()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(window.CloseButton()->text(), QStringLiteral("Исчезни!"));
  EXPECT_EQ(window.CloseButton()->geometry(), QRect(178, 265, 100, 25));
  EXPECT_TRUE(window.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(window.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
}

TEST(PhotoWindow, ClicksCycleThroughTheThreePhotos) {
  AuthorPhotoWindow window([](KeyCode) { return false; });
  EXPECT_TRUE(SamePicture(window.Photo()->pixmap(), StorePhoto(kFirstPhoto)));
  // A full click, press and then release, at a point inside the 205 by 256 photo. The release
  // reports no button as still held, as Qt does for a real one.
  const auto click = [&window] {
    const QPointF at(100, 100);
    QMouseEvent press(QEvent::MouseButtonPress, at, window.Photo()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(window.Photo(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, window.Photo()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(window.Photo(), &release);
  };
  // The window opens on the first photo, so the first click shows the second, and the third click
  // wraps round to the start.
  for (int expected : {kSecondPhoto, kThirdPhoto, kFirstPhoto}) {
    click();
    EXPECT_EQ(window.PhotoNumber(), expected);
    EXPECT_TRUE(SamePicture(window.Photo()->pixmap(), StorePhoto(expected))) << expected;
  }
}

TEST_F(KeyboardTest, ShiftEscClosesThePhotoWindowAndEscAloneDoesNot) {
  bool closed_by_esc = false;
  bool closed_by_shift_esc = false;
  // Must exist before ShowAuthorPhotoWindow is called, because that call returns only when the
  // window has closed; the steps run inside its modal loop.
  WhenModal inside(IsPhotoWindow, [&](QWidget* window) {
    // The window may be deleted while Pump runs events; the guarded pointer then turns null, which
    // counts as closed.
    QPointer<QWidget> guard(window);
    SendKey(KeyTarget(), QEvent::KeyPress, Qt::Key_Escape);
    Pump(40ms);
    SendKey(KeyTarget(), QEvent::KeyRelease, Qt::Key_Escape);
    closed_by_esc = !guard || !guard->isVisible();
    // With the window gone, the keys below would go to some other widget and prove nothing.
    if (closed_by_esc) return;
    SendKey(KeyTarget(), QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    SendKey(KeyTarget(), QEvent::KeyPress, Qt::Key_Escape, Qt::ShiftModifier);
    // Long enough for several ticks of the 10 ms timers. Shift and Esc are not released here; the
    // fixture's destructor clears them.
    Pump(40ms);
    closed_by_shift_esc = !guard || !guard->isVisible();
  });
  ShowAuthorPhotoWindow();
  // Without this check the test for Esc alone could pass merely because the steps never ran.
  EXPECT_TRUE(inside.Acted());
  EXPECT_FALSE(closed_by_esc);
  EXPECT_TRUE(closed_by_shift_esc);
}

TEST(MyPhoto, FirstPhotoAloneSizedExactlyToIt) {
  WhenModal inside(IsMyPhoto, [](QWidget* window) {
    EXPECT_EQ(window->size(), QSize(205, 256));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    auto* image = window->findChild<QLabel*>(QStringLiteral("Image"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->geometry(), QRect(0, 0, 205, 256));
    EXPECT_TRUE(SamePicture(image->pixmap(), StorePhoto(kFirstPhoto)));
    // Ends the modal loop, so that ShowAuthorPhoto below returns.
    window->close();
  });
  ShowAuthorPhoto();
  EXPECT_TRUE(inside.Acted());
}

// A picture is no label: Orca reading a window as it opens passes over it
// and says only the caption, unless the window says what it shows.
TEST(PhotoWindows, SayTheyShowTheAuthorsPhoto) {
  AuthorPhotoWindow window([](KeyCode) { return false; });
  QAccessibleInterface* photo_window = QAccessible::queryAccessibleInterface(&window);
  ASSERT_NE(photo_window, nullptr);
  EXPECT_EQ(photo_window->text(QAccessible::Description), QStringLiteral("Фото автора"));
  QString heard;
  WhenModal inside(IsMyPhoto, [&heard](QWidget* my_photo) {
    // Without an accessible interface the text stays empty and the comparison at the end fails.
    if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(my_photo))
      heard = a->text(QAccessible::Name) + QStringLiteral(": ") + a->text(QAccessible::Description);
    my_photo->close();
  });
  ShowAuthorPhoto();
  EXPECT_EQ(heard, QStringLiteral("Мое фото!: Фото автора"));
}

// --- the watcher in the running program -------------------------------------

// A clock that stands still unless the test moves it.
struct StillClock {
  // The function returned below reads this field through the struct's address, so changing it
  // moves the watcher's time at once. The clock must outlive the watcher, hence the tests declare
  // it first.
  std::chrono::steady_clock::time_point now{};
  WatchClock Function() {
    return [this] { return now; };
  }
};

TEST_F(KeyboardTest, SequenceTypedInAModalDialogOpensThePhotoWindowOverIt) {
  StillClock clock;
  QString opened_over;
  // The last argument replaces opening the window: it only notes which modal dialog was active
  // when the sequence was completed.
  PhotoWatcher watcher({}, clock.Function(), [&opened_over] {
    opened_over = QApplication::activeModalWidget() ? QApplication::activeModalWidget()->objectName() : "none";
  });
  WhenModal inside(IsAbout, [&](QWidget* about) {
    Type(Sequence());
    about->findChild<QPushButton*>(QStringLiteral("ButtonOK"))->click();
  });
  ShowAbout(QString(), QString(), QString());
  EXPECT_TRUE(inside.Acted());
  EXPECT_EQ(opened_over, QStringLiteral("About"));
}

TEST_F(KeyboardTest, PauseOfFiveSecondsOnTheClockLosesProgress) {
  StillClock clock;
  int opened = 0;
  PhotoWatcher watcher({}, clock.Function(), [&opened] { ++opened; });
  const std::string keys = Sequence();
  // Nine keys take over a third of a second of real time, yet the watcher sees none of it pass, as
  // its clock stands still. Only the jump of exactly five seconds below can cost the progress.
  Type(keys.substr(0, 9));
  EXPECT_EQ(watcher.Progress(), 9);
  clock.now += 5s;
  // These keys would have completed the sequence; after the pause they neither open anything nor
  // count as a new beginning.
  Type(keys.substr(9));
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(watcher.Progress(), 0);
}

TEST_F(KeyboardTest, NotWatchedWhileThePhotoWindowIsOpen) {
  StillClock clock;
  int opened = 0;
  bool watching_inside = true;
  int windows_inside = 0;
  // Unlike the tests above, this one opens the real window, so the call stays inside the modal
  // loop until the window closes.
  PhotoWatcher watcher({}, clock.Function(), [&opened] {
    ++opened;
    ShowAuthorPhotoWindow();
  });
  QWidget main_window;
  main_window.show();
  {
    WhenModal inside(IsPhotoWindow, [&](QWidget* window) {
      watching_inside = watcher.Watching();
      // Typed into the photo window itself. If the watcher were still at work, this would open a
      // second window and raise both counts to 2.
      Type(Sequence());
      windows_inside = OpenPhotoWindows();
      window->findChild<QPushButton*>(QStringLiteral("Button"))->click();
    });
    // The last key opens the window, and the steps above run nested within this call. The block
    // around it ends the first WhenModal before the second one is made for the same kind of
    // window.
    Type(Sequence());
    Pump(50ms);
    EXPECT_TRUE(inside.Acted());
  }
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(watching_inside);
  EXPECT_EQ(windows_inside, 1);
  EXPECT_TRUE(watcher.Watching());
  // After it has closed the sequence works again from the beginning.
  WhenModal again(IsPhotoWindow, [](QWidget* window) { window->close(); });
  Type(Sequence());
  Pump(50ms);
  EXPECT_EQ(opened, 2);
}

// --- start-up ---------------------------------------------------------------

TEST(Toolkit, StartsOnceWithLongHintsAndStops) {
  // The second start must add nothing: one watcher hangs on the application, and the single
  // StopToolkit below removes it.
  StartToolkit();
  StartToolkit();
  EXPECT_EQ(qApp->findChildren<PhotoWatcher*>().size(), 1);
  QLabel label(QStringLiteral("x"));
  label.setToolTip(QStringLiteral("hint"));
  // The label's own duration was never set, so the value checked next can only come from the
  // toolkit's handling of this event on its way to the label.
  QHelpEvent help(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
  QApplication::sendEvent(&label, &help);
  EXPECT_EQ(label.toolTipDuration(), kHintDisplayMilliseconds);
  StopToolkit();
  EXPECT_TRUE(qApp->findChildren<PhotoWatcher*>().isEmpty());
}

}  // namespace
}  // namespace osv::ui
