// SPDX-License-Identifier: GPL-3.0-or-later
#include "workbook/edit_history.h"

#include <algorithm>
#include <utility>

namespace osv {

// Each change to the history takes a snapshot with Now first, then alters index_, clean_index_ or
// commands_, and ends in TellIfChanged, which compares the snapshot with the new state and stays
// silent when both match.
std::string EditHistory::UndoText() const { return CanUndo() ? Command(index_ - 1).Text() : std::string(); }

std::string EditHistory::RedoText() const { return CanRedo() ? Command(index_).Text() : std::string(); }

EditHistory::State EditHistory::Now() const {
  return {index_, CanUndo(), CanRedo(), IsClean(), UndoText(), RedoText()};
}

void EditHistory::TellIfChanged(const State& before) {
  if (Now() == before) return;
  // A listener must not add or remove listeners from within its call, as that can invalidate this
  // loop's iterators.
  for (EditHistoryListener* const listener : listeners_) listener->EditHistoryChanged();
}

void EditHistory::SetClean() {
  const State before = Now();
  clean_index_ = index_;
  TellIfChanged(before);
}

void EditHistory::Push(std::unique_ptr<EditCommand> done) {
  const State before = Now();
  commands_.resize(static_cast<std::size_t>(index_));
  // With the mark at 3 and index_ at 1, the marked state needed commands just dropped; left at 3,
  // two new pushes would make different edits count as clean.
  if (clean_index_ > index_) clean_index_ = -1;
  commands_.push_back(std::move(done));
  ++index_;
  TellIfChanged(before);
}

void EditHistory::Undo() {
  if (!CanUndo()) return;
  const State before = Now();
  commands_[static_cast<std::size_t>(--index_)]->Undo();
  TellIfChanged(before);
}

void EditHistory::Redo() {
  if (!CanRedo()) return;
  const State before = Now();
  commands_[static_cast<std::size_t>(index_++)]->Redo();
  TellIfChanged(before);
}

void EditHistory::Clear() {
  const State before = Now();
  commands_.clear();
  index_ = clean_index_ = 0;
  TellIfChanged(before);
}

void EditHistory::RemoveListener(EditHistoryListener* listener) {
  const auto it = std::find(listeners_.begin(), listeners_.end(), listener);
  if (it != listeners_.end()) listeners_.erase(it);
}

}  // namespace osv
