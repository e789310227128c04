// The document as the main window edits it: the three tables and the edits
// of their input panels, each with what it sets off (the balance rows derived
// from table 2, the journal's references re-pointed, the journal's totals).
// Whoever shows figures of the tables hears before and after every change.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "workbook/document.h"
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

class Workbook {
 public:
  Workbook();
  Workbook(const Workbook&) = delete;
  Workbook& operator=(const Workbook&) = delete;

  const Document& document() const { return document_; }
  // The tables for a view that listens to them; changes go through the edits.
  DocumentTable& Table(int number);

  // Told before the tables change and after they did.
  struct Hooks {
    std::function<void()> before_change;
    std::function<void()> changed;
  };
  void SetHooks(Hooks hooks) { hooks_ = std::move(hooks); }

  // Table 1. Each answers the row written.
  int AddBalanceRow(const BalanceRowInput& input);
  void ChangeBalanceRow(int row, const BalanceRowInput& input);
  void DeleteBalanceRow(int row);

  // Table 2, the balance rows derived again after each: the balance row
  // written last, if any.
  struct RemainderEdit {
    int row = 0;
    std::optional<int> balance_row;
  };
  RemainderEdit AddRemainderRow(const RemainderRowInput& input);
  RemainderEdit ChangeRemainderRow(int row, const RemainderRowInput& input);
  // The journal's references follow their objects.
  RemainderEdit DeleteRemainderRow(int row);

  // Table 3, the totals kept after each.
  int AddJournalRow(const JournalRowInput& input);
  void ChangeJournalRow(int row, const JournalRowInput& input);
  void DeleteJournalRow(int row);

  // Empty tables, for "Создать".
  void Clear();
  // Reads a document file into the tables, as OpenDocumentFile does.
  bool Open(std::string_view path, const DocumentOpening& opening);
  // Saves the tables to the file, as SaveDocumentFile does. Over the file
  // they were read from or saved to last, when another program has changed
  // it since, `overwrite` is asked first with the question.
  bool Save(std::string_view path, const std::function<bool(const std::string& question)>& overwrite, SaveError* error);

  // Grows each time the tables are emptied or read from a file: another
  // document from then on.
  std::uint64_t Generation() const { return generation_; }

  // Whether the tables changed since they were emptied, read or saved.
  bool Modified() const { return modified_; }
  void MarkSaved() { modified_ = false; }

 private:
  // Brackets a change of the tables.
  class Change {
   public:
    explicit Change(Workbook& workbook);
    ~Change();
    Change(const Change&) = delete;
    Change& operator=(const Change&) = delete;

   private:
    Workbook& w_;
    std::uint64_t stamp_;
  };

  bool IsDataRow(int row, const DocumentTable& table) const { return row >= 1 && row <= table.DataRowCount(); }
  void WriteRow(DocumentTable& table, int row, const std::vector<std::string>& cells);
  RemainderEdit Derived(int row);

  Document document_;
  JournalTotals journal_totals_;
  Hooks hooks_;
  int change_depth_ = 0;
  std::uint64_t generation_ = 0;
  bool modified_ = false;
  // The file the tables were read from or saved to last, and its state then.
  std::string file_path_;
  std::optional<FileStamp> file_stamp_;
};

}  // namespace osv
