// SPDX-License-Identifier: GPL-3.0-or-later
// The one seam through which windows ask and tell the user anything. The
// program uses the real dialogs; tests install scripted answers.
#pragma once

#include <QString>
#include <QStringList>

#include "toolkit/dialogs/dialog_kind.h"

class QWidget;

namespace osv::ui {

class Prompts {
 public:
  virtual ~Prompts() = default;

  // A plain notice: the text and an OK button; an empty caption shows the
  // application title.
  virtual void ShowInfo(const QString& caption, const QString& text) = 0;
  // The toolkit's own dialog; answers 1, 2 or 3 (3 also for the close box).
  virtual int ShowDialog(const QString& caption, const QString& text, const QString& button1, const QString& button2,
                         const QString& button3, DialogKind kind) = 0;
  // The entry chosen, or an empty text when nothing was chosen; the list
  // starts on entry `initial` (-1: none).
  virtual QString ChooseFromList(const QString& caption, const QString& prompt, const QStringList& list,
                                 int initial) = 0;
  QString ChooseFromList(const QString& caption, const QString& prompt, const QStringList& list) {
    return ChooseFromList(caption, prompt, list, -1);
  }
  // A path, or an empty text when cancelled. `filter` is in Qt's form.
  virtual QString GetOpenFileName(QWidget* parent, const QString& filter) = 0;
  // The dialog starts on `suggested` (a folder and a file name; empty: where
  // it last was), adds the first filter's extension to a name typed without
  // one, and asks Qt's question before a file is replaced.
  virtual QString GetSaveFileName(QWidget* parent, const QString& filter, const QString& suggested) = 0;
  QString GetSaveFileName(QWidget* parent, const QString& filter) { return GetSaveFileName(parent, filter, {}); }
  // The platform's standard error message (caption "Error", one OK button).
  virtual void ShowError(const QString& text) = 0;

  int AskYesNo(const QString& caption, const QString& text) {
    return ShowDialog(caption, text, QStringLiteral("Да"), QStringLiteral("Нет"), QString(), kQuestion);
  }
};

// The prompts in use; the real dialogs unless a test installed others.
Prompts& CurrentPrompts();
// Installs prompts (nullptr restores the real dialogs); returns the previous ones.
Prompts* SetPrompts(Prompts* prompts);

}  // namespace osv::ui
