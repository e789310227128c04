// SPDX-License-Identifier: GPL-3.0-or-later
#include "workbook/journal_source.h"

#include <type_traits>

#include "toolkit/numbers/numbers.h"

namespace osv {

// Sums the amounts piece by piece in row order, branching at compile time because table cells need
// parsing while figures hold numbers already.
double JournalSource::Total(const Cancellation* cancel) const {
  double total = 0;
  ForPieces([&](const auto& piece, int from, int to, int base) {
    for (int r = from; r <= to; ++r) {
      if constexpr (std::is_same_v<std::decay_t<decltype(piece)>, DocumentTable>) {
        CheckCancelledEvery(cancel, base + r);
        total += TextToFloat(piece.Cell(journal_col::kAmount, r));
      } else {
        total += piece.Amount(r);
      }
    }
    // False would end the walk and leave later parts out.
    return true;
  });
  return total;
}

}  // namespace osv
