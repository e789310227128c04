// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the accounts: opening balances, postings, turnovers and closing
// balances of every account met in the tables, and of every object that
// table 2 lists under an account.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/work/cancellation.h"
#include "workbook/journal_figures.h"
#include "workbook/tables.h"

namespace osv {

struct Posting {
  std::int32_t Number = 0;
  double Sum = 0;
};

// One side of an account or object.
struct AccountSide {
  double Opening = 0;
  std::vector<Posting> Postings;
  double Turnover = 0;
  double Closing = 0;
};

// One opened account.
struct AccountFigures {
  AccountSide Debit, Credit;
};

// One object of an account: its name exactly as table 2 writes it.
struct ObjectFigures {
  std::string Name;
  AccountSide Debit, Credit;
};

// One account that has objects.
struct ObjectAccount {
  std::int32_t Account = 0;
  std::vector<ObjectFigures> Objects;
};

// The opened accounts, each with its figures at the same index.
struct AccountSet {
  std::vector<std::string> OpenedAccounts;
  std::vector<AccountFigures> Figures;
};

// The accounts of table 2 with their objects. Which of them is chosen is
// the analysis' to say (AnalysisRequest::object_choice), not the set's.
struct ObjectSet {
  std::vector<ObjectAccount> ObjectAccounts;
};

// The objects of the account at `choice` of the set; none for a choice
// beyond it.
const std::vector<ObjectFigures>& ObjectsOfChoice(const ObjectSet& objects, int choice);

using PostingPairs = std::vector<std::pair<std::int32_t, double>>;

// One posting per operation number, in order of first occurrence; the later
// pairs of a number are added from the last one back.
std::vector<Posting> MergePostings(const PostingPairs& pairs);

// Replaces openings and closings of account i by the sums over its objects.
void ApplyObjectBalances(AccountSet& accounts, std::size_t i, std::string_view account, const ObjectSet& objects);

// Openings and closings of an account as the sums over the objects of `entry`.
void ApplyObjectTotals(AccountFigures& account, const ObjectAccount& entry);

}  // namespace osv
