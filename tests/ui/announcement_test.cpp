// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is told beside the focus: the toolkit's
// announcements, and where the keyboard goes back after a dialog.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "tests/case_name.h"
#include "tests/ui/when_modal.h"
#include "toolkit/dialogs/ui/announcement.h"
#include "toolkit/dialogs/ui/dialogs.h"

namespace osv::ui::test {
namespace {

class Announcing : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(field = new QLineEdit);
    layout->addWidget(first = new QPushButton(QStringLiteral("Первая")));
    layout->addWidget(second = new QPushButton(QStringLiteral("Вторая")));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  QWidget* Notice() const { return window.findChild<QWidget*>(QStringLiteral("Announcement")); }
  bool Said(const QString& text) {
    return QTest::qWaitFor([&] { return LastAnnouncement(&window) == text; }, 3000);
  }

  QWidget window;
  QLineEdit* field = nullptr;
  QPushButton *first = nullptr, *second = nullptr;
};

TEST_F(Announcing, ATextIsANotificationSaidAfterWhatIsQueued) {
  Announce(field, QStringLiteral("Строка 5 журнала изменена"));
  // Said after what the command queued, not in the middle of it; the
  // notification already holds it for whoever asks.
  EXPECT_TRUE(LastAnnouncement(&window).isEmpty());
  QWidget* notice = Notice();
  ASSERT_NE(notice, nullptr);
  QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(notice);
  ASSERT_NE(heard, nullptr);
  EXPECT_EQ(heard->role(), QAccessible::Notification);
  EXPECT_EQ(heard->text(QAccessible::Name), QStringLiteral("Строка 5 журнала изменена"));
  ASSERT_TRUE(Said(QStringLiteral("Строка 5 журнала изменена")));
  // Only heard: it neither shows nor takes the focus.
  EXPECT_FALSE(notice->isVisible());
  EXPECT_FALSE(heard->state().focusable);

  // Two asked for before either is said are said together, in order.
  Announce(first, QStringLiteral("Отменено: изменение строки журнала."));
  Announce(second, QStringLiteral("Вставлено не все."));
  ASSERT_TRUE(Said(QStringLiteral("Отменено: изменение строки журнала. Вставлено не все.")));
  EXPECT_EQ(heard->text(QAccessible::Name), QStringLiteral("Отменено: изменение строки журнала. Вставлено не все."));
}

TEST_F(Announcing, WhatTypingFilledInIsSaidOnceTheTypingPauses) {
  AnnounceWhenTypingPauses(field, QStringLiteral("Касса, Дебет"));
  Pump(std::chrono::milliseconds(100));
  AnnounceWhenTypingPauses(field, QStringLiteral("Расчетные счета, Дебет"));
  Pump(std::chrono::milliseconds(300));
  EXPECT_TRUE(LastAnnouncement(&window).isEmpty()) << "said while typing";
  ASSERT_TRUE(Said(QStringLiteral("Расчетные счета, Дебет")));
  // Longer than the pause: the key before is not said after it.
  Pump(std::chrono::milliseconds(800));
  EXPECT_EQ(LastAnnouncement(&window), QStringLiteral("Расчетные счета, Дебет"));
}

// The keyboard goes back where it was as a dialog ends, and what follows
// the dialog is said once it is there.
TEST_F(Announcing, TheKeyboardComesBackAfterADialog) {
  second->setFocus();
  {
    const KeyboardBackAfterDialog back;
    WhenModal answer([](QWidget*) { return true; },
                     [](QWidget* dialog) { dialog->findChild<QPushButton*>(QStringLiteral("button2"))->click(); });
    EXPECT_EQ(AskYesNo(QString(), QStringLiteral("Удалить строку 5?")), 2);
  }
  Announce(&window, QStringLiteral("Ничего не удалено"));
  ASSERT_TRUE(Said(QStringLiteral("Ничего не удалено")));
  EXPECT_TRUE(window.isActiveWindow());
  EXPECT_EQ(QApplication::focusWidget(), second);
}

// Where the keyboard is as TellFocus runs, and which control it ends on.
struct FocusCase {
  const char* name;
  enum { kOnFirst, kOnFirstSecondNamed, kFirstGone, kOnTheMenuBar } before;
  int expected;  // 0 the field, 1 the first button, 2 the second
};

class FocusTold : public Announcing, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(FocusTold, TheFocusEndsOnAControl) {
  RememberFocus(&window);
  auto* menu_bar = new QMenuBar(&window);
  menu_bar->addMenu(QStringLiteral("Файл"));
  first->setFocus();
  QWidget* named = nullptr;
  switch (GetParam().before) {
    case FocusCase::kOnFirst:
      break;
    case FocusCase::kOnFirstSecondNamed:
      named = second;
      break;
    case FocusCase::kFirstGone:
      delete first;
      first = nullptr;
      break;
    case FocusCase::kOnTheMenuBar:
      // As F10 leaves it: a menu bar takes no focus of its own accord.
      menu_bar->setFocus();
      break;
  }
  TellFocus(&window, named);
  Announce(&window, QStringLiteral("Готово"));
  ASSERT_TRUE(Said(QStringLiteral("Готово")));
  QWidget* const controls[] = {field, first, second};
  EXPECT_EQ(QApplication::focusWidget(), controls[GetParam().expected]);
}

INSTANTIATE_TEST_SUITE_P(Cases, FocusTold,
                         ::testing::Values(FocusCase{"StaysWhereItIs", FocusCase::kOnFirst, 1},
                                           FocusCase{"GoesToTheControlNamed", FocusCase::kOnFirstSecondNamed, 2},
                                           FocusCase{"WithNothingFocusedTheFirstControl", FocusCase::kFirstGone, 0},
                                           FocusCase{"FromTheMenuBarBackToTheLastControl", FocusCase::kOnTheMenuBar,
                                                     1}),
                         test_support::CaseName());

}  // namespace
}  // namespace osv::ui::test
