// SPDX-License-Identifier: GPL-3.0-or-later
// Prompts for the window benchmarks: every question answered at once.
#pragma once

#include <QString>
#include <QStringList>

#include "toolkit/dialogs/ui/prompts.h"

namespace osv::bench {

class AnsweringPrompts final : public ui::Prompts {
 public:
  // Each question answered with button `dialog_answer`; a list with its
  // first entry when `choose_first`, else with none.
  explicit AnsweringPrompts(int answer = 2, bool first = false) : dialog_answer(answer), choose_first(first) {}

  QString file;  // the file "Открыть..." opens
  int dialog_answer;
  bool choose_first;
  void ShowInfo(const QString&, const QString&) override {}
  int ShowDialog(const QString&, const QString&, const QString&, const QString&, const QString&, DialogKind) override {
    return dialog_answer;
  }
  QString ChooseFromList(const QString&, const QString&, const QStringList& list, int) override {
    return choose_first && !list.isEmpty() ? list.front() : QString();
  }
  QString GetOpenFileName(QWidget*, const QString&) override { return file; }
  QString GetSaveFileName(QWidget*, const QString&, const QString&) override { return {}; }
  void ShowError(const QString&) override {}
};

}  // namespace osv::bench
