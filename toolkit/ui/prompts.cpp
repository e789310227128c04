// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/ui/prompts.h"

#include "toolkit/ui/dialogs.h"
#include "toolkit/ui/file_dialog.h"
#include "toolkit/ui/list_dialog.h"

namespace osv::ui {
namespace {

// Forwards prompts to the toolkit's own dialogs until SetPrompts installs another object;
// CurrentPrompts chooses between the two on each call, so a replacement counts from the next one.
class RealPrompts final : public Prompts {
 public:
  // The ui:: is needed: a bare ShowInfo would find this method and call itself without end.
  void ShowInfo(const QString& caption, const QString& text) override { ui::ShowInfo(caption, text); }

  int ShowDialog(const QString& caption, const QString& text, const QString& button1, const QString& button2,
                 const QString& button3, DialogKind kind) override {
    return ui::ShowDialog(caption, text, button1, button2, button3, kind);
  }

  QString ChooseFromList(const QString& caption, const QString& prompt, const QStringList& list, int initial) override {
    return ui::ChooseFromList(caption, prompt, list, initial);
  }

  QString GetOpenFileName(QWidget* parent, const QString& filter) override {
    return GetOpenFileNameMatching(parent, filter);
  }

  QString GetSaveFileName(QWidget* parent, const QString& filter, const QString& suggested) override {
    return GetSaveFileNameMatching(parent, filter, suggested);
  }

  void ShowError(const QString& text) override { ShowErrorMessage(text); }
};

RealPrompts& Real() {
  static RealPrompts real;
  return real;
}

// Not owned, so an installed object must outlive its use here; null means the real dialogs.
Prompts* installed = nullptr;

}  // namespace

Prompts& CurrentPrompts() { return installed ? *installed : Real(); }

// Returns the object used until now, never null, so passing it back undoes the change.
Prompts* SetPrompts(Prompts* prompts) {
  Prompts* previous = &CurrentPrompts();
  installed = prompts == &Real() ? nullptr : prompts;
  return previous;
}

}  // namespace osv::ui
