// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/edit_history_signals.h"

namespace osv::ui {

// Registered with the workbook from construction to destruction, so the workbook must outlive this
// object.
EditHistorySignals::EditHistorySignals(Workbook& workbook, QObject* parent) : QObject(parent), workbook_(workbook) {
  workbook_.AddListener(this);
}

EditHistorySignals::~EditHistorySignals() { workbook_.RemoveListener(this); }

}  // namespace osv::ui
