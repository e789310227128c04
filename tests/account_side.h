// SPDX-License-Identifier: GPL-3.0-or-later
// One side of a T-account made by hand for the diagram tests; its turnover
// is the sum of its postings, as the engine's would be.
#pragma once

#include <utility>
#include <vector>

#include "accounts/postings.h"

namespace osv::test_support {

inline AccountSide Side(double opening, std::vector<Posting> postings, double closing) {
  AccountSide side;
  side.Opening = opening;
  side.Postings = std::move(postings);
  for (const Posting& p : side.Postings) side.Turnover += p.Sum;
  side.Closing = closing;
  return side;
}

}  // namespace osv::test_support
