// SPDX-License-Identifier: GPL-3.0-or-later
// The journal as its readers walk it: the window's cells, or the figures a
// report keeps instead. This is the one place that knows how either is laid
// out in rows; the opening of the sets, the check and the diagnosis each
// read a row of either kind in their own way (a cell is parsed where its
// row is read, a figure was parsed once already), and the tests hold the
// two roads to the same figures and messages on every generated document.
#pragma once

#include <algorithm>
#include <cstddef>

#include "toolkit/work/cancellation.h"
#include "workbook/journal_figures.h"
#include "workbook/tables.h"

namespace osv {

class JournalSource {
 public:
  explicit JournalSource(const DocumentTable& cells) : cells_(&cells) {}
  explicit JournalSource(const JournalFigures& figures) : figures_(&figures) {}
  // The figures when given, else the document's cells.
  JournalSource(const Document& document, const JournalFigures* figures)
      : cells_(figures ? nullptr : &document.journal), figures_(figures) {}

  // Null for a journal of cells.
  const JournalFigures* Figures() const { return figures_; }
  int Rows() const { return figures_ ? figures_->Rows() : cells_->DataRowCount(); }

  // Calls visit(piece, from, to, base) for the journal's rows first..last:
  // `piece` is the table of cells or one part of the figures, whose rows
  // from..to are the journal's base+from..base+to. Stops at the first visit
  // that answers false, and answers whether none did.
  template <class Visit>
  bool ForPieces(int first, int last, Visit visit) const {
    if (!figures_) return first > last || visit(*cells_, first, last, 0);
    for (std::size_t p = 0; p < figures_->Parts().size(); ++p) {
      const JournalFigures::Part& part = figures_->Parts()[p];
      const int base = figures_->FirstRowOf(p) - 1;
      const int from = std::max(first, base + 1), to = std::min(last, base + part.Rows());
      if (from <= to && !visit(part, from - base, to - base, base)) return false;
    }
    return true;
  }
  template <class Visit>
  bool ForPieces(Visit visit) const {
    return ForPieces(1, Rows(), visit);
  }

  // The sum of the amounts in the order of the rows, as the check adds them;
  // a cell's amount is read as reading it reads it, with its messages.
  double Total(const Cancellation* cancel = nullptr) const;

 private:
  const DocumentTable* cells_ = nullptr;
  const JournalFigures* figures_ = nullptr;
};

}  // namespace osv
