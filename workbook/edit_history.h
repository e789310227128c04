// SPDX-License-Identifier: GPL-3.0-or-later
// The edits of the tables as they can be taken back and made again, with
// the interface of Qt's QUndoStack, which lives in QtGui where the engine
// may not go: what Undo and Redo would do and what they are called, how far
// back the history stands, whether it stands where the document was saved,
// and listeners told whenever any of that changed.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace osv {

// One edit, as QUndoCommand is one: it can be taken back and made again.
class EditCommand {
 public:
  virtual ~EditCommand() = default;
  virtual void Undo() = 0;
  virtual void Redo() = 0;
  // What the edit is called where it is undone: "удаление строки журнала".
  virtual std::string Text() const = 0;
};

class EditHistoryListener {
 public:
  virtual ~EditHistoryListener() = default;
  // One or more of CanUndo, CanRedo, UndoText, RedoText, IsClean and Index
  // answer otherwise than before.
  virtual void EditHistoryChanged() = 0;
};

class EditHistory {
 public:
  EditHistory() = default;
  EditHistory(const EditHistory&) = delete;
  EditHistory& operator=(const EditHistory&) = delete;

  // The commands kept, and how many of them are done: Undo takes back
  // command Index() - 1, Redo makes command Index() again.
  int Count() const { return static_cast<int>(commands_.size()); }
  int Index() const { return index_; }
  const EditCommand& Command(int index) const { return *commands_[static_cast<std::size_t>(index)]; }
  bool CanUndo() const { return index_ > 0; }
  bool CanRedo() const { return index_ < Count(); }
  // Empty when there is nothing to take back or make again.
  std::string UndoText() const;
  std::string RedoText() const;

  // Whether the history stands where SetClean marked it (where the
  // document was made, read or saved); -1 once the commands done there are
  // gone, so that nothing but another SetClean comes back to it.
  bool IsClean() const { return index_ == clean_index_; }
  int CleanIndex() const { return clean_index_; }
  void SetClean();

  // Keeps a command already done, unlike QUndoStack::push, which does it:
  // an edit is kept only once it has changed a cell. The commands undone
  // before it go.
  void Push(std::unique_ptr<EditCommand> done);
  void Undo();
  void Redo();
  // Forgets every command; the history is clean where it stands.
  void Clear();

  // Any number of listeners; one is removed before it goes.
  void AddListener(EditHistoryListener* listener) { listeners_.push_back(listener); }
  void RemoveListener(EditHistoryListener* listener);

 private:
  // What a listener may have read, to tell it only of a real change.
  struct State {
    int index;
    bool can_undo, can_redo, clean;
    std::string undo_text, redo_text;
    bool operator==(const State&) const = default;
  };
  State Now() const;
  void TellIfChanged(const State& before);

  std::vector<std::unique_ptr<EditCommand>> commands_;
  int index_ = 0;
  int clean_index_ = 0;
  std::vector<EditHistoryListener*> listeners_;
};

}  // namespace osv
