// SPDX-License-Identifier: GPL-3.0-or-later
// Marks on the rows of a document grid: what a check found of a row, shown
// by a tint and a bar at the row's start, in its tooltip, and read by a
// screen reader as a part of the row. A grid holds several sources of marks
// at once (the diagnosis, the answer key), each replaced whole when what it
// marks is composed again.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QColor>
#include <QString>

class QPalette;

namespace osv::ui {

// The strongest first: a row shows the strongest of its marks.
enum class MarkTone : std::uint8_t { kError, kWarning, kNote };

struct RowMark {
  MarkTone tone = MarkTone::kError;
  QString text;  // one sentence: "неверно: дебет 20, в ответе 26"
};

class RowMarkSource {
 public:
  virtual ~RowMarkSource() = default;
  // The rows (from 1) that carry a mark, rising, each once.
  virtual const std::vector<int>& Rows() const = 0;
  // The strongest tone of a row's marks; none for a row without.
  virtual std::optional<MarkTone> ToneAt(int row) const = 0;
  // A row's marks, in order; none for a row without.
  virtual std::vector<RowMark> At(int row) const = 0;
  // What the marks are read from: two sources of one subject mark alike.
  virtual const void* Subject() const = 0;
};

// Where a grid's model keeps each source.
enum class MarkSlot : std::uint8_t { kFindings, kKey };
inline constexpr int kMarkSlotCount = 2;

// The model's role for a row's strongest tone (an int of MarkTone), none
// for a row without marks; the same in every column of the row.
inline constexpr int kMarkToneRole = Qt::UserRole + 1;

// A marked row's colours on a palette: its tint, under text that still
// reads on it, and the bar at its start, seen beside the unmarked rows.
QColor MarkTint(MarkTone tone, const QPalette& palette);
QColor MarkBar(MarkTone tone, const QPalette& palette);

}  // namespace osv::ui
