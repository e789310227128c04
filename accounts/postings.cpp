// SPDX-License-Identifier: GPL-3.0-or-later
#include "accounts/postings.h"

#include <unordered_map>

#include "toolkit/numbers/numbers.h"

namespace osv {

std::vector<Posting> MergePostings(const PostingPairs& pairs) {
  // Each pair's group (one per number, in order of first occurrence); then
  // each group's sum as the original walk adds it: its first pair, then the
  // others from the last one back. A journal lists an entry's rows together
  // and the entries in rising order, so a pair mostly continues the group of
  // the pair before it or starts a new one with a larger number; the hash of
  // numbers is built only when a number may have been seen before.
  const std::size_t n = pairs.size();
  std::vector<Posting> result;
  // The usual journal: each number's pairs together, the numbers rising.
  // Then every group is a run, and its sum is its first pair plus the rest
  // of the run from its end back, as below, without the bookkeeping.
  bool runs = true;
  for (std::size_t i = 1; i < n && runs; ++i) runs = pairs[i].first >= pairs[i - 1].first;
  if (runs) {
    for (std::size_t begin = 0, end; begin < n; begin = end) {
      for (end = begin + 1; end < n && pairs[end].first == pairs[begin].first;) ++end;
      double sum = pairs[begin].second;
      for (std::size_t i = end; --i > begin;) sum += pairs[i].second;
      result.push_back({pairs[begin].first, sum});
    }
    return result;
  }
  std::vector<std::uint32_t> group(n);
  std::vector<std::size_t> first;
  std::unordered_map<std::int32_t, std::uint32_t> group_of;
  bool rising = true;
  for (std::size_t i = 0; i < n; ++i) {
    const std::int32_t number = pairs[i].first;
    if (i > 0 && number == pairs[i - 1].first) {
      group[i] = group[i - 1];
      continue;
    }
    if (rising && (result.empty() || number > result.back().Number)) {
      group[i] = static_cast<std::uint32_t>(result.size());
    } else {
      if (rising) {
        rising = false;
        group_of.reserve(result.size() * 2);
        for (std::uint32_t g = 0; g < result.size(); ++g) group_of.emplace(result[g].Number, g);
      }
      const auto [it, inserted] = group_of.try_emplace(number, static_cast<std::uint32_t>(result.size()));
      group[i] = it->second;
      if (!inserted) continue;
    }
    result.push_back({number, pairs[i].second});
    first.push_back(i);
  }
  for (std::size_t i = n; i-- > 0;) {
    const std::uint32_t g = group[i];
    if (first[g] != i) result[g].Sum += pairs[i].second;
  }
  return result;
}

void ApplyObjectBalances(AccountSet& accounts, std::size_t i, std::string_view account, const ObjectSet& objects) {
  const std::int64_t n = TextToInt(account);
  const ObjectAccount* match = nullptr;
  for (const ObjectAccount& entry : objects.ObjectAccounts)
    if (entry.Account == n) match = &entry;  // a later entry overrides
  if (match) ApplyObjectTotals(accounts.Figures[i], *match);
}

void ApplyObjectTotals(AccountFigures& s, const ObjectAccount& entry) {
  double sums[4] = {0, 0, 0, 0};
  for (const auto& o : entry.Objects) {
    const double v[4] = {o.Debit.Opening, o.Credit.Opening, o.Debit.Closing, o.Credit.Closing};
    for (int k = 0; k < 4; ++k)
      if (v[k] > 0) sums[k] += v[k];
  }
  s.Debit.Opening = sums[0];
  s.Credit.Opening = sums[1];
  s.Debit.Closing = sums[2];
  s.Credit.Closing = sums[3];
}

const std::vector<ObjectFigures>& ObjectsOfChoice(const ObjectSet& objects, int choice) {
  static const std::vector<ObjectFigures> kNone;
  if (choice < 0 || static_cast<std::size_t>(choice) >= objects.ObjectAccounts.size()) return kNone;
  return objects.ObjectAccounts[static_cast<std::size_t>(choice)].Objects;
}

}  // namespace osv
