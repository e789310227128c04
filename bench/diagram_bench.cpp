// SPDX-License-Identifier: GPL-3.0-or-later
// A T-account heard by a screen reader: its text is made each time it is
// asked for, so a long account must be quick to say.
#include <benchmark/benchmark.h>

#include <string>

#include "accounts/diagram.h"
#include "toolkit/numbers/locale.h"

namespace {

using namespace osv;

AccountSide LongSide(int postings, double first) {
  AccountSide side;
  side.Opening = first;
  for (int k = 0; k < postings; ++k) {
    side.Postings.push_back({k + 1, 1000.0 + 0.01 * k});
    side.Turnover += side.Postings.back().Sum;
  }
  side.Closing = first + side.Turnover;
  return side;
}

// The words of an account of 15 000 postings on each side.
void BM_DiagramInWords(benchmark::State& state) {
  SetSystemDecimalSeparator(",");
  const int postings = static_cast<int>(state.range(0));
  const AccountSide debit = LongSide(postings, 120000), credit = LongSide(postings, 0);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string words = DiagramInWords(debit, credit);
    bytes = words.size();
    benchmark::DoNotOptimize(words.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DiagramInWords)->Arg(15000)->Unit(benchmark::kMillisecond);

}  // namespace
