// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/dialogs/ui/prompts.h"

#include "toolkit/dialogs/ui/announcement.h"
#include "toolkit/dialogs/ui/dialogs.h"
#include "toolkit/dialogs/ui/file_dialog.h"
#include "toolkit/dialogs/ui/list_dialog.h"

namespace osv::ui {
namespace {

// Every dialog gives the keyboard back to the window it came from, told to
// a screen reader as the last thing that happens.
class RealPrompts final : public Prompts {
 public:
  void ShowInfo(const QString& caption, const QString& text) override {
    // Declared before the dialog call so that it is destroyed last, once the dialog has returned;
    // the other methods rely on the same order.
    const KeyboardBackAfterDialog back;
    // The ui:: prefix is needed: the bare name would find this method and call it without end.
    ui::ShowInfo(caption, text);
  }

  int ShowDialog(const QString& caption, const QString& text, const QString& button1, const QString& button2,
                 const QString& button3, DialogKind kind) override {
    const KeyboardBackAfterDialog back;
    return ui::ShowDialog(caption, text, button1, button2, button3, kind);
  }

  QString ChooseFromList(const QString& caption, const QString& prompt, const QStringList& list, int initial) override {
    const KeyboardBackAfterDialog back;
    return ui::ChooseFromList(caption, prompt, list, initial);
  }

  QString GetOpenFileName(QWidget* parent, const QString& filter) override {
    const KeyboardBackAfterDialog back;
    return GetOpenFileNameMatching(parent, filter);
  }

  QString GetSaveFileName(QWidget* parent, const QString& filter, const QString& suggested) override {
    const KeyboardBackAfterDialog back;
    return GetSaveFileNameMatching(parent, filter, suggested);
  }

  void ShowError(const QString& text) override {
    const KeyboardBackAfterDialog back;
    ShowErrorMessage(text);
  }
};

RealPrompts& Real() {
  // Built on first use, so it does not depend on the order in which static objects are set up.
  static RealPrompts real;
  return real;
}

// Null stands for the real dialogs. The object is not owned: whoever installs it keeps it alive
// until it is replaced.
Prompts* installed = nullptr;

}  // namespace

Prompts& CurrentPrompts() { return installed ? *installed : Real(); }

Prompts* SetPrompts(Prompts* prompts) {
  // Never null, so it can be passed back to undo the call. If it is the real object, the next line
  // stores null again.
  Prompts* previous = &CurrentPrompts();
  installed = prompts == &Real() ? nullptr : prompts;
  return previous;
}

}  // namespace osv::ui
