// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/ui/about_dialog.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <vector>

#include "toolkit/about_layout.h"
#include "toolkit/settings.h"
#include "toolkit/ui/accessible_window.h"
#include "toolkit/ui/dialog_window.h"
#include "toolkit/ui/dialogs.h"
#include "toolkit/ui/photo_window.h"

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

// WCAG's relative luminance and contrast ratio.
double Luminance(const QColor& colour) {
  const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour as it is where it reads well on the background (the maroon and
// blue on a light window); on a dark one the same hue made lighter until it
// reads as well as ordinary text must (4.5:1), where the dark maroon and blue
// all but vanish.
QColor ReadableOn(const QColor& wanted, const QColor& background) {
  constexpr double kReadable = 4.5;
  if (Contrast(wanted, background) >= kReadable) return wanted;
  const bool dark = Luminance(background) < 0.18;
  float hue = 0, saturation = 0, lightness = 0;
  wanted.getHslF(&hue, &saturation, &lightness);
  QColor best = wanted;
  for (int step = 1; step <= 20; ++step) {
    const float l = dark ? lightness + (1 - lightness) * static_cast<float>(step) / 20
                         : lightness * (1 - static_cast<float>(step) / 20);
    best = QColor::fromHslF(hue, saturation, l);
    if (Contrast(best, background) >= kReadable) break;
  }
  return best;
}

void Colour(QLabel* label, const QColor& colour) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, ReadableOn(colour, palette.color(QPalette::Window)));
  label->setPalette(palette);
}

struct Row {
  QLabel* caption;
  QLabel* value;
};

Row AddRow(QWidget* parent, const QString& name, const QString& caption, const QString& value) {
  Row row{AddLabel(parent, caption, name + QStringLiteral("Caption"), parent->font()),
          AddLabel(parent, value, name, parent->font())};
  Colour(row.value, QColor(0, 0, 255));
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
  FixedDialog dialog(QStringLiteral("О программе \"%1\"").arg(title));
  dialog.setObjectName(QStringLiteral("About"));
  // A fixed border and a caption only: "OK" is the one way out.
  dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);

  QFont title_font = dialog.font();
  title_font.setPixelSize(kTitlePixels);
  title_font.setBold(true);
  QLabel* title_label = AddLabel(&dialog, title, QStringLiteral("Title"), title_font);
  Colour(title_label, QColor(128, 0, 0));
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
