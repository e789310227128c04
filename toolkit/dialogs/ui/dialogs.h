// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit's questions and notices.
#pragma once

#include <QColor>
#include <QString>

#include "toolkit/dialogs/dialog_kind.h"

class QImage;
class QPixmap;
class QWidget;

namespace osv::ui {

QString ApplicationTitle();

// The toolkit's own dialog: icon and sound by kind, the text and up to three
// buttons. Empty captions are left out and the rest close up, so the result
// counts the buttons shown: 1, 2 or 3; also 3 for the close box, and at once
// while another such dialog is open.
int ShowDialog(const QString& caption, const QString& text, const QString& button1, const QString& button2,
               const QString& button3, DialogKind kind);

// "Да" answers 1, "Нет" 2, the close box 3.
int AskYesNo(const QString& caption, const QString& text);

// The platform's plain message box: the text and OK, no icon; an empty
// caption shows the application title.
void ShowInfo(const QString& text);
void ShowInfo(const QString& caption, const QString& text);

// The platform's standard error message: caption "Error", error icon, OK.
void ShowErrorMessage(const QString& text);

// Paints the whole area of the control in one colour: into its picture when
// it is a label showing one, otherwise as its background.
void DrawFrame(QWidget* control, const QColor& colour);
void DrawFrame(QImage& image, const QColor& colour);
void DrawFrame(QPixmap& image, const QColor& colour);

}  // namespace osv::ui
