// SPDX-License-Identifier: GPL-3.0-or-later
// The document as the main window edits it: the three tables and the edits
// of their input panels, each with what it sets off (the balance rows derived
// from table 2, the journal's references re-pointed, the journal's totals).
// Every edit is kept with what it replaced, so it can be undone byte for byte
// and done again. Whoever shows figures of the tables hears before and after
// every change.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "workbook/document.h"
#include "workbook/edit_history.h"
#include "workbook/journal_totals.h"
#include "workbook/tables.h"

namespace osv {

// A row of table 1 as its fields hold it: the account and the sum as typed.
struct BalanceRowInput {
  bool credit = false;
  std::string account;
  std::string sum;
};

// A row of table 2 as typed.
struct RemainderRowInput {
  std::string account;
  std::string object;
  std::string debit;
  std::string credit;
};

// A row of the journal: the entry number and amount as typed, the debit and
// credit references as chosen (an account, and a row of table 2 after a blank
// when the posting names an object).
struct JournalRowInput {
  std::string number;
  std::string content;
  std::string amount;
  std::string debit;
  std::string credit;
};

// The cells of a row as the tables store them.
std::vector<std::string> BalanceRowCells(const BalanceRowInput& input);
std::vector<std::string> RemainderRowCells(const RemainderRowInput& input);
std::vector<std::string> JournalRowCells(const JournalRowInput& input);

// The objects an account typed as `account` has in table 2: each row of
// the account, in order, with its object's name.
std::vector<std::pair<int, std::string>> AccountObjects(const DocumentTable& remainders, std::string_view account);
// The reference to the object of row `row` (0: none) of an account typed as `account`.
std::string AccountReference(std::string_view account, int row);

// One edit of a table's rows, as the buttons under the table make it.
struct TableEdit {
  enum Kind { kAdd, kChange, kDelete };
  Kind kind = kAdd;
  Table table = Table::kBalance;
  int row = 0;  // the row changed or deleted
  BalanceRowInput balance;
  RemainderRowInput remainder;
  JournalRowInput journal;
};

// What an edit is called where it is undone: "удаление строки журнала";
// the deletion of a row of table 2 says how many journal rows named its
// object (`references`), whose references it changed.
std::string EditName(const TableEdit& edit, int references = 0);

class Workbook {
 public:
  Workbook();
  ~Workbook();
  Workbook(const Workbook&) = delete;
  Workbook& operator=(const Workbook&) = delete;

  const osv::Document& Document() const { return document_; }
  // The tables to read; only the workbook's own edits write them.
  const DocumentTable& TableOf(Table table) const { return document_.TableOf(table); }
  // A view of a table hears of every change of it, beside any other view;
  // it is removed before it goes.
  void AddListener(Table table, TableListener* listener) { document_.TableOf(table).AddListener(listener); }
  void RemoveListener(Table table, TableListener* listener) { document_.TableOf(table).RemoveListener(listener); }

  // Told before the tables change and after they did.
  struct Hooks {
    std::function<void()> before_change;
    std::function<void()> changed;
  };
  void SetHooks(Hooks hooks) { hooks_ = std::move(hooks); }

  // What an edit did: the row it wrote (the new one for "Добавить"; 0 for a
  // deletion), and for table 2 the balance row derived last, if any.
  struct Result {
    int row = 0;
    std::optional<int> balance_row;
  };
  // Makes the edit and keeps it for undoing; a row that is not there is no
  // edit. An edit that changes no cell is not kept.
  Result Apply(const TableEdit& edit);

  // The same edits by name.
  int AddBalanceRow(const BalanceRowInput& input);
  void ChangeBalanceRow(int row, const BalanceRowInput& input);
  void DeleteBalanceRow(int row);
  Result AddRemainderRow(const RemainderRowInput& input);
  Result ChangeRemainderRow(int row, const RemainderRowInput& input);
  // The journal's references follow their objects.
  Result DeleteRemainderRow(int row);
  int AddJournalRow(const JournalRowInput& input);
  void ChangeJournalRow(int row, const JournalRowInput& input);
  void DeleteJournalRow(int row);

  // Where an undone or redone edit is seen: its table and the row to show
  // (0 when none of the table's rows is left to show).
  struct Place {
    Table table = Table::kBalance;
    int row = 0;
  };
  // The edits kept: what Undo and Redo would take back or make again and
  // their names, and whether the tables stand where they were emptied,
  // read or saved. Its listeners hear whenever any of that changes.
  const EditHistory& History() const { return history_; }
  void AddListener(EditHistoryListener* listener) { history_.AddListener(listener); }
  void RemoveListener(EditHistoryListener* listener) { history_.RemoveListener(listener); }
  // None when there was nothing to take back or make again.
  std::optional<Place> Undo();
  std::optional<Place> Redo();

  // Empty tables, for "Создать"; the edits before are forgotten.
  void Clear();
  // Reads a document file into the tables, as OpenDocumentFile does; the
  // edits before are forgotten once its first line has passed.
  bool Open(std::string_view path, const DocumentOpening& opening);
  // Saves the tables to the file, as SaveDocumentFile does. Over the file
  // they were read from or saved to last, when another program has changed
  // it since, `overwrite` is asked first with the question.
  bool Save(std::string_view path, const std::function<bool(const std::string& question)>& overwrite, SaveError* error);

  // The file the tables were read from or saved to last; empty for none.
  const std::string& FilePath() const { return file_path_; }

  // Grows each time the tables are emptied or read from a file: another
  // document from then on.
  std::uint64_t Generation() const { return generation_; }

  // Whether the tables differ from what they were when emptied, read or
  // saved: undoing back to that point leaves nothing to save.
  bool Modified() const { return !history_.IsClean(); }
  void MarkSaved() { history_.SetClean(); }

 private:
  class Log;
  class RecordedEdit;

  // Brackets a change of the tables.
  class Change {
   public:
    explicit Change(Workbook& workbook);
    ~Change();
    Change(const Change&) = delete;
    Change& operator=(const Change&) = delete;

   private:
    Workbook& w_;
  };

  bool IsDataRow(int row, const DocumentTable& table) const { return row >= 1 && row <= table.DataRowCount(); }
  void WriteRow(DocumentTable& table, int row, const std::vector<std::string>& cells);
  // The edit itself, recorded into `log`.
  Result Make(const TableEdit& edit, Log& log);
  Result MakeBalance(const TableEdit& edit);
  Result MakeRemainder(const TableEdit& edit, Log* log);
  Result MakeJournal(const TableEdit& edit);

  osv::Document document_;
  JournalTotals journal_totals_;
  Hooks hooks_;
  EditHistory history_;
  int change_depth_ = 0;
  std::uint64_t generation_ = 0;
  // The file the tables were read from or saved to last, and its state then.
  std::string file_path_;
  std::optional<FileStamp> file_stamp_;
};

}  // namespace osv
