// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/dialogs/ui/dialogs.h"

#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScopedValueRollback>

#include "toolkit/dialogs/dialog_layout.h"
#include "toolkit/dialogs/ui/dialog_window.h"
#include "toolkit/dialogs/ui/event_sound.h"
#include "toolkit/dialogs/ui/image_store.h"
#include "toolkit/startup/settings.h"

namespace osv::ui {
namespace {

bool message_dialog_open = false;

QString IconText(DialogIcon icon) {
  const std::string_view name = IconName(icon);
  return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// Qt keeps an icon label in every message box and only hides it when there
// is no icon; a screen reader lists it all the same, a label without a name.
// A window of its own is no child of the box to it.
void NameTheIcon(QMessageBox& box, DialogIcon icon) {
  auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"));
  if (!label) return;
  if (icon == DialogIcon::None)
    label->setWindowFlags(Qt::Window);
  else
    label->setAccessibleName(IconText(icon));
}

void FillArea(QPaintDevice& device, int width, int height, const QColor& colour) {
  QPainter painter(&device);
  painter.fillRect(QRect(0, 0, width, height), colour);
}

}  // namespace

QString ApplicationTitle() { return QString::fromUtf8(kApplicationTitle); }

int ShowDialog(const QString& caption, const QString& text, const QString& button1, const QString& button2,
               const QString& button3, DialogKind kind) {
  const ButtonCaptions squeezed = SqueezeCaptions(button1.toStdString(), button2.toStdString(), button3.toStdString());
  if (message_dialog_open) return 3;
  const QScopedValueRollback open(message_dialog_open, true);

  FixedDialog dialog(caption.isEmpty() ? ApplicationTitle() : caption);

  // Only a kind with an icon has its image: an empty one would be one more
  // nameless thing for a screen reader to list.
  if (const DialogIcon shown = IconOfKind(kind); shown != DialogIcon::None) {
    auto* icon = new QLabel(&dialog);
    icon->setObjectName(QStringLiteral("icon"));
    icon->setGeometry(kDialogMargin, kDialogMargin, kIconSize, kIconSize);
    icon->setPixmap(StoreIcon(shown));
    icon->setAccessibleName(IconText(shown));
  }

  QLabel* label = AddWrappedText(&dialog, WithPlainLineBreaks(text), 0, 0);
  label->setObjectName(QStringLiteral("text"));
  // Orca reads a dialog's labels of three words or more as it opens (fewer
  // it takes for a control's label), and its description when it finds none,
  // but a description beside them it reads as well: only a short message is
  // told as the description, so that each is heard once.
  if (label->text().simplified().split(QLatin1Char(' ')).size() < 3) dialog.setAccessibleDescription(label->text());
  const MessageLayout layout = LayoutMessageDialog(kind, {label->width(), label->height()}, kStandardButton,
                                                   !squeezed.second.empty(), !squeezed.third.empty());
  label->move(layout.text_left, layout.text_top);

  int result = 3;
  const std::string* captions[3] = {&squeezed.first, &squeezed.second, &squeezed.third};
  for (int i = 0; i < 3; ++i) {
    // A button without a caption is not shown; made hidden, a screen reader
    // would still list it, nameless.
    if (i > 0 && captions[i]->empty()) continue;
    auto* button = new QPushButton(QString::fromStdString(*captions[i]), &dialog);
    button->setObjectName(QStringLiteral("button%1").arg(i + 1));
    button->setGeometry(layout.button_left[i], layout.button_top, kStandardButton.width, kStandardButton.height);
    // Enter presses the button that has the focus: Tab onto "Нет" and Enter
    // must refuse. The first is the default only while no button has it.
    button->setAutoDefault(true);
    if (i == 0) {
      button->setDefault(true);
      button->setFocus();
    }
    QObject::connect(button, &QPushButton::clicked, &dialog, [&result, &dialog, i] {
      result = i + 1;
      dialog.accept();
    });
  }
  dialog.FixClientSize(layout.client_width, layout.client_height);

  const std::uint32_t sound = PlayEventSound(SoundEventsOfKind(kind));
  dialog.exec();
  StopEventSound(sound);
  return result;
}

int AskYesNo(const QString& caption, const QString& text) {
  return ShowDialog(caption, text, QStringLiteral("Да"), QStringLiteral("Нет"), QString(), kQuestion);
}

void ShowInfo(const QString& text) { ShowInfo(QString(), text); }

void ShowInfo(const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, caption.isEmpty() ? ApplicationTitle() : caption, WithPlainLineBreaks(text),
                  QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  box.setFont(DialogFont());
  NameTheIcon(box, DialogIcon::None);
  box.exec();
}

void ShowErrorMessage(const QString& text) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), WithPlainLineBreaks(text), QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  box.setFont(DialogFont());
  NameTheIcon(box, DialogIcon::Critical);
  box.exec();
}

void DrawFrame(QWidget* control, const QColor& colour) {
  if (!control) return;
  if (auto* label = qobject_cast<QLabel*>(control); label && !label->pixmap().isNull()) {
    QPixmap picture = label->pixmap();
    FillArea(picture, control->width(), control->height(), colour);
    label->setPixmap(picture);
    return;
  }
  QPalette palette = control->palette();
  palette.setColor(control->backgroundRole(), colour);
  control->setPalette(palette);
  control->setAutoFillBackground(true);
}

void DrawFrame(QImage& image, const QColor& colour) { FillArea(image, image.width(), image.height(), colour); }

void DrawFrame(QPixmap& image, const QColor& colour) { FillArea(image, image.width(), image.height(), colour); }

}  // namespace osv::ui
