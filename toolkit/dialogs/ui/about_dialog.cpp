// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/dialogs/ui/about_dialog.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include <vector>

#include "toolkit/dialogs/about_layout.h"
#include "toolkit/dialogs/ui/accessible_window.h"
#include "toolkit/dialogs/ui/dialog_window.h"
#include "toolkit/dialogs/ui/dialogs.h"
#include "toolkit/dialogs/ui/photo_window.h"
#include "toolkit/dialogs/ui/readable_colour.h"
#include "toolkit/startup/settings.h"

namespace osv::ui {
namespace {

// 14 points on the 96-dot screen the dialog's numbers are made for.
constexpr int kTitlePixels = 19;

// A label exactly as large as its text, lines broken only where the text
// breaks them.
QLabel* AddLabel(QWidget* parent, const QString& text, const QString& name, const QFont& font) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setFont(font);
  label->setText(text);
  const QSize size = QFontMetrics(font).size(0, text);
  label->resize(size.width(), size.height());
  return label;
}

// "OK" is the one way out. The window asks for no close box, but a window
// manager may draw one all the same (openbox does) or close on Alt+F4; such
// a close, as Esc, comes to reject(), which is refused.
class AboutWindow final : public FixedDialog {
 public:
  using FixedDialog::FixedDialog;
  void reject() override {}
};

struct Row {
  QLabel* caption;
  QLabel* value;
};

Row AddRow(QWidget* parent, const QString& name, const QString& caption, const QString& value) {
  Row row{AddLabel(parent, caption, name + QStringLiteral("Caption"), parent->font()),
          AddLabel(parent, value, name, parent->font())};
  ColourText(row.value, QColor(0, 0, 255));
  row.value->setAccessibleName(caption + QLatin1Char(' ') + value);
  // Labels that label nothing and have fewer than three words are taken by
  // Orca for a control's label and left out when the dialog is read; a row
  // is the caption and its value, and is heard in the dialog's description.
  row.caption->setBuddy(row.value);
  return row;
}

// The rows in reading order, each on its own: what a screen reader reads
// when the dialog opens.
QString Spoken(const Row& row) {
  QString value = row.value->text();
  value.replace(QLatin1Char('\n'), QStringLiteral(", "));
  return row.caption->text() + QLatin1Char(' ') + value + QLatin1Char('.');
}

AboutRowInput InputOf(const Row& row) {
  return {{row.caption->width(), row.caption->height()}, {row.value->width(), row.value->height()}};
}

void Place(const Row& row, std::int32_t value_left, std::int32_t top) {
  row.caption->move(8, top);
  row.value->move(value_left, top);
}

}  // namespace

void ShowAbout(const QString& created, const QString& changed, const QString& version) {
  const QString title = ApplicationTitle();
  AboutWindow dialog(QStringLiteral("О программе \"%1\"").arg(title));
  dialog.setObjectName(QStringLiteral("About"));
  // A fixed border and a caption only: "OK" is the one way out.
  dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);

  QFont title_font = dialog.font();
  title_font.setPixelSize(kTitlePixels);
  title_font.setBold(true);
  QLabel* title_label = AddLabel(&dialog, title, QStringLiteral("Title"), title_font);
  ColourText(title_label, QColor(128, 0, 0));
  title_label->move(8, 8);

  std::vector<Row> details;
  if (!version.isEmpty())
    details.push_back(AddRow(&dialog, QStringLiteral("Version"), QStringLiteral("Версия:"), version));
  if (!created.isEmpty())
    details.push_back(AddRow(&dialog, QStringLiteral("Created"), QStringLiteral("Дата создания:"), created));
  if (!changed.isEmpty())
    details.push_back(AddRow(&dialog, QStringLiteral("Changed"), QStringLiteral("Дата изменения:"), changed));

  QFont heading_font = dialog.font();
  heading_font.setBold(true);
  QLabel* heading = AddLabel(&dialog, QStringLiteral("Мои координаты:"), QStringLiteral("Heading"), heading_font);

  const std::vector<Row> contacts{
      AddRow(&dialog, QStringLiteral("Emails"), QStringLiteral("E-mail:"),
             WithPlainLineBreaks(QString::fromUtf8(AuthorEmails))),
      AddRow(&dialog, QStringLiteral("Site"), QStringLiteral("Сайт:"), QString::fromUtf8(AuthorSite)),
      AddRow(&dialog, QStringLiteral("Author"), QStringLiteral("Автор:"), QString::fromUtf8(AuthorName))};

  AboutLayoutInput input{
      {title_label->width(), title_label->height()}, {}, {heading->width(), heading->height()}, {}, kStandardButton};
  for (const Row& row : details) input.details.push_back(InputOf(row));
  for (const Row& row : contacts) input.contacts.push_back(InputOf(row));
  const AboutLayout layout = LayoutAboutDialog(input);
  for (std::size_t i = 0; i < details.size(); ++i) Place(details[i], layout.details_value_left, layout.detail_tops[i]);
  heading->move(8, layout.heading_top);
  for (std::size_t i = 0; i < contacts.size(); ++i)
    Place(contacts[i], layout.contacts_value_left, layout.contact_tops[i]);

  QStringList spoken;
  for (const Row& row : details) spoken << Spoken(row);
  spoken << heading->text();
  for (const Row& row : contacts) spoken << Spoken(row);
  dialog.setAccessibleDescription(spoken.join(QLatin1Char(' ')));

  // Created first, so "OK" comes first in the tab order.
  auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
  ok->setObjectName(QStringLiteral("ButtonOK"));
  ok->setAutoDefault(false);
  ok->setGeometry(layout.ok_left, layout.ok_top, kStandardButton.width, kStandardButton.height);
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  auto* photo = new QPushButton(QStringLiteral("Фото"), &dialog);
  photo->setObjectName(QStringLiteral("ButtonPhoto"));
  photo->setAutoDefault(false);
  photo->setGeometry(layout.photo_left, layout.photo_top, kStandardButton.width, kStandardButton.height);
  QObject::connect(photo, &QPushButton::clicked, &dialog, [] { ShowAuthorPhoto(); });
  ok->setFocus();
  PressFocusedButtonOnEnter(&dialog);

  dialog.FixClientSize(layout.client_width, layout.client_height);
  dialog.exec();
}

}  // namespace osv::ui
