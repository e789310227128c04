// SPDX-License-Identifier: GPL-3.0-or-later
// What the toolkit's run-time dialogs share: the font, the fixed window that
// only a button or the close box ends, and the word-wrapped text.
#pragma once

#include <QDialog>
#include <QFont>
#include <QSize>
#include <QString>

class QKeyEvent;
class QLabel;
class QPushButton;

namespace osv::ui {

// The program's 11-pixel sans-serif (Helvetica's and Arial's widths), the
// size the layout numbers of the dialogs and the main window are made for.
QFont DialogFont();

// The size of `text` in `font` broken into lines at the dialogs' wrap width;
// a single word wider than that keeps its width.
QSize WrappedTextSize(const QFont& font, const QString& text);

// A word-wrapped plain-text label at (left, top), exactly as large as its text.
QLabel* AddWrappedText(QWidget* parent, const QString& text, int left, int top);

// CR LF and lone CR as line breaks, since the engine's texts carry CR LF.
QString WithPlainLineBreaks(QString text);

class FixedDialog : public QDialog {
 public:
  explicit FixedDialog(const QString& caption);

  // Fixes the client area at this size and centres the dialog on the screen.
  void FixClientSize(int width, int height);
  // Esc presses this button, as a dialog's "Отмена" answers it.
  void SetEscapeButton(QPushButton* button) { escape_button_ = button; }

 protected:
  // Esc would close the dialog without a button, which the callers cannot tell
  // from a deliberate answer; only the close box and the escape button do.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QPushButton* escape_button_ = nullptr;
};

}  // namespace osv::ui
