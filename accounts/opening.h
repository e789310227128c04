// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the object set and the account set in one pass over the journal:
// each row is read once for both. A journal kept as figures is read in
// slices on several threads, whose postings are joined in the order of the
// rows. Every figure, and every conversion message in its order, is what
// OpenObjectAccounts followed by OpenAccounts give.
#pragma once

#include <string>
#include <vector>

#include "accounts/postings.h"
#include "toolkit/work/cancellation.h"
#include "workbook/journal_source.h"
#include "workbook/tables.h"

namespace osv {

struct OpeningRequest {
  bool objects = false;   // the object set and the account choice
  bool accounts = false;  // the account set
  // The object set the accounts are corrected by; none for plain accounts.
  // It may be the set opened in the same call, which is complete by then.
  const ObjectSet* corrected_by = nullptr;
  // Each side's postings; without them a side holds its turnover alone.
  bool postings = true;
  // The sum of the journal's amounts in the order of its rows, as the check
  // figures add them; only from figures, whose amounts never speak.
  bool journal_total = false;
  // Threads for a journal kept as figures.
  unsigned threads = 1;
  // May stop the work part way (Cancelled is thrown).
  const Cancellation* cancel = nullptr;
};

struct OpenedSets {
  std::vector<std::string> choices;  // the account choice of the objects window
  ObjectSet objects;                 // its ObjectAccounts; the choice of account untouched
  AccountSet accounts;
  double journal_total = 0;
};

// Rebuilds the account set; the object set corrects the accounts it holds.
// `cancel`, when given, may stop the work part way (Cancelled is thrown).
void OpenAccounts(const Document& document, const ObjectSet& objects, AccountSet& accounts,
                  const Cancellation* cancel = nullptr);

// Rebuilds the object set; returns the account choice list.
std::vector<std::string> OpenObjectAccounts(const Document& document, ObjectSet& objects,
                                            const Cancellation* cancel = nullptr);

// The journal is read from `journal`: the document's cells, or its figures.
void OpenAccountsAndObjects(const Document& document, const JournalSource& journal, const OpeningRequest& request,
                            OpenedSets& opened);

}  // namespace osv
