// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis of a document: the object set of table 2's accounts, the
// account set, the sheets and the check figures. Every window shows what one
// analysis holds and osv-report prints the same, so a figure is composed in
// one place only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "accounts/postings.h"
#include "sheet/diagnosis.h"
#include "sheet/key_rows.h"
#include "sheet/sheet.h"
#include "toolkit/work/cancellation.h"
#include "workbook/journal_figures.h"
#include "workbook/tables.h"

namespace osv {

// What is wanted of a document.
struct AnalysisRequest {
  // The object set: each account of table 2 with its objects.
  bool objects = false;
  // Whose sheet of objects: an index into the object choices, -1 for none.
  int object_choice = -1;
  // The account set, the sheet of accounts and the check figures.
  bool accounts = false;
  // The accounts that have objects show the sums over their objects. The
  // object set is composed for them whether `objects` asks for it or not.
  bool corrected = false;
  // Each side's postings; without them the sides hold their turnovers alone,
  // which is all the sheets show.
  bool postings = true;
  // The diagnosis: why the sheet of accounts does not balance, and what else
  // is wrong in the tables. It reads the account set and the check, which
  // are composed for it whether asked for or not.
  bool diagnosis = false;
  // The answer key the document is set against row by row; none for no check.
  std::shared_ptr<const DocumentRows> key = nullptr;

  bool operator==(const AnalysisRequest&) const = default;
};

// One composition, never changed once made: a window may keep showing it
// while the next one is composed on another thread.
class Analysis {
 public:
  const AnalysisRequest& Request() const { return request_; }

  // The accounts of table 2 in the order of the account choice; empty when
  // the object set was not asked for.
  const std::vector<std::string>& ObjectChoices() const;
  // Their objects; which account is chosen is ObjectChoice().
  const ObjectSet& Objects() const;
  // The chosen account's index, -1 when none (or no such account).
  int ObjectChoice() const { return object_choice_; }
  // The objects of the chosen account; empty when none is chosen.
  const std::vector<ObjectFigures>& ChosenObjects() const;
  // The sheet of the chosen account's objects (headers and "Итог" alone when none).
  const Sheet& ObjectSheet() const;
  // The sheet of the objects of any account of the choice.
  Sheet ObjectSheetOf(int choice) const;

  const AccountSet& Accounts() const;
  const Sheet& AccountSheet() const;
  const SheetCheck& Check() const;
  // The diagnosis; no finding, and balanced, when it was not asked for.
  const Diagnosis& Findings() const;
  // The document's rows against the key's; null when no key was asked for.
  const KeyCheck* KeyRows() const;

  // What composing this analysis met in the cells it read, beyond the parts
  // it took over from the one before: each explained conversion message, in
  // order, and whether a sum was too large to write.
  const std::vector<std::string>& Messages() const { return messages_; }
  bool MetUnwritableSum() const { return unwritable_; }

  struct ObjectsPart;
  struct AccountsPart;
  struct CheckPart;
  struct DiagnosisPart;
  struct KeyPart;

 private:
  friend class AnalysisComposer;
  AnalysisRequest request_;
  std::shared_ptr<const ObjectsPart> objects_;
  std::shared_ptr<const AccountsPart> accounts_;
  std::shared_ptr<const CheckPart> check_;
  std::shared_ptr<const DiagnosisPart> diagnosis_;
  std::shared_ptr<const KeyPart> key_;
  int object_choice_ = -1;
  Sheet object_sheet_;
  std::vector<std::string> messages_;
  bool unwritable_ = false;
};

// Composes what `request` asks of the document. The parts of `previous` that
// read only cells unchanged since it was composed are taken over instead of
// composed again. `cancel` may stop the work part way: then Cancelled is
// thrown and nothing is made.
std::shared_ptr<const Analysis> ComposeAnalysis(const Document& document, const AnalysisRequest& request,
                                                const Analysis* previous = nullptr,
                                                const Cancellation* cancel = nullptr);
// The same for a document whose journal was read as figures (its journal
// table stays empty), read in slices on `threads` threads.
std::shared_ptr<const Analysis> ComposeAnalysis(const Document& document, const JournalFigures& journal,
                                                const AnalysisRequest& request, unsigned threads = 1);

// What a report composes: the objects first when table 2 has rows (unless
// `plain`), the first account of table 2 chosen, then the accounts corrected
// by them.
AnalysisRequest ReportRequest(const Document& document, bool plain);

}  // namespace osv
