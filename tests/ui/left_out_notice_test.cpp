// SPDX-License-Identifier: GPL-3.0-or-later
// What the main window tells of a paste its free-text fields cannot take as
// it is: where the notice stands, that nothing is clicked through it, how
// long it stays, and what a screen reader hears.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <vector>

#include "tests/case_name.h"
#include "tests/ui/main_window_fixture.h"
#include "workbook/ui/file_text.h"

namespace osv::ui::test {
namespace {

using test_support::PrintTo;

// What a screen reader is told last in the window: the text of the
// notification that appears (Orca speaks it as it appears; offscreen, no
// event reaches a handler, so the notification itself is looked at).
QString Heard(QWidget* window) {
  auto* announcement = window->findChild<QWidget*>(QStringLiteral("Announcement"));
  if (!announcement) return {};
  // Never seen: only heard.
  EXPECT_FALSE(announcement->isVisible());
  QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(announcement);
  if (!spoken || spoken->role() != QAccessible::Notification) return {};
  return spoken->text(QAccessible::Name);
}

struct NoticeCase {
  const char* name;
  Control edit;
  const char* field;
  bool at_top;  // the field lies above the notice's place
};

class PasteNotice : public MainWindowTest, public ::testing::WithParamInterface<NoticeCase> {
 protected:
  LeftOutNotice* Notice() { return Named<LeftOutNotice>(QStringLiteral("LeftOutNotice")); }
};

TEST_P(PasteNotice, StandsInAFreePlaceIsSpokenAndGoesWithTheNextEdit) {
  const NoticeCase& c = GetParam();
  QLineEdit* edit = Edit(c.edit);
  edit->setText(QStringLiteral("было"));
  edit->insert(QStringLiteral(" ООО Ромашка|ИНН é😀"));
  // The bar keeps the words apart instead of gluing them together.
  EXPECT_EQ(edit->text(), QStringLiteral("было ООО Ромашка/ИНН "));
  LeftOutNotice* notice = Notice();
  ASSERT_TRUE(notice->isVisible());
  const QString told = QStringLiteral(
                           "Поле «%1». Знак «|» разделяет поля в файле документа: вместо него вставлен «/». "
                           "Не вставлено: «é», «😀» — их нет в кодировке Windows-1251 файла документа.")
                           .arg(QString::fromUtf8(c.field));
  EXPECT_EQ(notice->text(), told);
  EXPECT_EQ(Heard(&Window()), told);

  // Whole, inside the window, over no control: every button, field and grid
  // under it stays the one a click reaches.
  QWidget* client = Window().centralWidget();
  EXPECT_TRUE(client->rect().contains(notice->geometry()));
  EXPECT_LE(notice->heightForWidth(notice->width()), notice->height());
  for (QWidget* other : client->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (other == notice || !other->isVisible()) continue;
    EXPECT_FALSE(other->geometry().intersects(notice->geometry())) << other->objectName().toStdString();
  }
  for (const Table t : {Table::kRemainders, Table::kJournal})
    for (QPushButton* button : {AddButton(t), ChangeButton(t), RemoveButton(t)})
      EXPECT_EQ(client->childAt(button->geometry().center()), button) << button->objectName().toStdString();
  // At the edge of its place nearest the field it tells of.
  const QRect place = notice->geometry();
  if (c.at_top)
    EXPECT_GT(place.top(), edit->geometry().bottom());
  else
    EXPECT_LT(place.bottom(), edit->geometry().top());

  // The next character typed ends it.
  QTest::keyClick(edit, Qt::Key_A);
  EXPECT_FALSE(notice->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Fields, PasteNotice,
    ::testing::Values(NoticeCase{"Object", Control::kRemaindersObjectEdit, "Наименование объекта", false},
                      NoticeCase{"Operation", Control::kJournalContentEdit, "Содержание хозяйственной операции", true}),
    test_support::CaseName());

// A row shown in the fields ends the notice, also when its cell is the very
// text the field held; a row of another table leaves it.
TEST_F(MainWindowTest, TheNoticeGoesWhenARowIsShownInTheFields) {
  AddRemainder(QStringLiteral("60"), QStringLiteral("ООО Ромашка/ИНН"), QString(), QStringLiteral("5"));
  AddBalance(QStringLiteral("50"), 0, QStringLiteral("1"));
  auto* notice = Named<LeftOutNotice>(QStringLiteral("LeftOutNotice"));
  RemaindersObjectEdit()->clear();
  RemaindersObjectEdit()->insert(QStringLiteral("ООО Ромашка|ИНН"));
  ASSERT_TRUE(notice->isVisible());
  ClickRow(Grid(Table::kBalance), 1);
  EXPECT_TRUE(notice->isVisible());
  ClickRow(Grid(Table::kRemainders), 1);
  EXPECT_EQ(RemaindersObjectEdit()->text(), QStringLiteral("ООО Ромашка/ИНН"));
  EXPECT_FALSE(notice->isVisible());
  // A paste that leaves the text as it was is still told, and still ends
  // with the next edit.
  RemaindersObjectEdit()->insert(QStringLiteral("😀"));
  ASSERT_TRUE(notice->isVisible());
  QTest::keyClick(RemaindersObjectEdit(), Qt::Key_Backspace);
  EXPECT_FALSE(notice->isVisible());
}

// However much was pasted, the notice names a few characters of each kind
// and fits its place whole.
TEST_F(MainWindowTest, ALongPasteIsToldWholeInItsPlace) {
  QString pasted;
  for (char32_t c = 0x4E00; c < 0x4E00 + 40; ++c) pasted += QString::fromUcs4(&c, 1) + QStringLiteral("|");
  for (char16_t c = 1; c < 9; ++c) pasted += QChar(c);
  JournalContentEdit()->insert(pasted);
  auto* notice = Named<LeftOutNotice>(QStringLiteral("LeftOutNotice"));
  ASSERT_TRUE(notice->isVisible());
  EXPECT_TRUE(notice->text().contains(QStringLiteral("«一», «丁», «丂», «七», «丄» и другие")))
      << notice->text().toStdString();
  EXPECT_TRUE(
      notice->text().contains(QStringLiteral("управляющие символы U+0001, U+0002, U+0003, U+0004, U+0005 и "
                                             "другие")))
      << notice->text().toStdString();
  EXPECT_LE(notice->heightForWidth(notice->width()), notice->height());
  EXPECT_TRUE(Window().centralWidget()->rect().contains(notice->geometry()));
  EXPECT_LT(notice->geometry().bottom(), RemaindersFieldsLabel()->geometry().top());
}

}  // namespace
}  // namespace osv::ui::test
