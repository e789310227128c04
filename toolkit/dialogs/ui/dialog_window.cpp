// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/dialogs/ui/dialog_window.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStringList>

#include "toolkit/dialogs/dialog_layout.h"

namespace osv::ui {

QFont DialogFont() {
  QFont font;
  // Asked for by name: a bare "Sans Serif" comes out as DejaVu Sans, wider
  // than the font the layout numbers are made for.
  font.setFamilies(QStringList() << QStringLiteral("Nimbus Sans") << QStringLiteral("Liberation Sans")
                                 << QStringLiteral("Arial"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  return font;
}

QSize WrappedTextSize(const QFont& font, const QString& text) {
  const QFontMetrics metrics(font);
  // An empty text still takes one line, so the layout below it does not collapse.
  if (text.isEmpty()) return {0, metrics.height()};
  // The label draws with the same flags, so it breaks the lines at the same places.
  const QRect bounds =
      metrics.boundingRect(QRect(0, 0, kTextWrapWidth, 1 << 20), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
  return bounds.size();
}

QLabel* AddWrappedText(QWidget* parent, const QString& text, int left, int top) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setText(text);
  const QSize size = WrappedTextSize(parent->font(), text);
  label->setGeometry(left, top, size.width(), size.height());
  return label;
}

QString WithPlainLineBreaks(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

FixedDialog::FixedDialog(const QString& caption) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setWindowTitle(caption);
  setFont(DialogFont());
}

void FixedDialog::FixClientSize(int width, int height) {
  setFixedSize(width, height);
  const QWidget* active = QApplication::activeWindow();
  const QScreen* screen = active ? active->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  move(area.center() - QPoint(width / 2, height / 2));
}

void FixedDialog::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Cancel)) {
    event->accept();
    if (escape_button_) escape_button_->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace osv::ui
