// SPDX-License-Identifier: GPL-3.0-or-later
// The workbook's edit history as a Qt signal, as QUndoStack's are: whoever
// shows what Undo and Redo would do, or whether the document has changes
// to save, connects to it instead of being called after every edit.
#pragma once

#include <QObject>

#include "workbook/workbook.h"

namespace osv::ui {

class EditHistorySignals final : public QObject, private EditHistoryListener {
  Q_OBJECT

 public:
  explicit EditHistorySignals(Workbook& workbook, QObject* parent = nullptr);
  ~EditHistorySignals() override;

 signals:
  // Any of the history's CanUndo, CanRedo, UndoText, RedoText, IsClean and
  // Index answers otherwise than before.
  void changed();

 private:
  void EditHistoryChanged() override { emit changed(); }

  Workbook& workbook_;
};

}  // namespace osv::ui
