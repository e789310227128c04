// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/ui/row_mark_sources.h"

#include <algorithm>
#include <utility>

namespace osv::ui {
namespace {

// Turns the results of two checks into marks on table rows: the findings of a diagnosis, and the
// wrong or extra rows of a key check. FindingMarks and KeyMarks hand out a source that shares
// ownership of its result and fixes its ascending row list when constructed; ToneAt and At then
// look a row up by binary search. Severities map one to one onto tones, and a value outside the
// enumeration counts as an error.
MarkTone ToneOf(Severity severity) {
  switch (severity) {
    case Severity::kError:
      return MarkTone::kError;
    case Severity::kLikelyMistake:
      return MarkTone::kWarning;
    case Severity::kNote:
      return MarkTone::kNote;
  }
  return MarkTone::kError;
}

class FindingRows final : public RowMarkSource {
 public:
  // The rows are read through diagnosis_, not the parameter, which has been moved from by then.
  // This relies on diagnosis_ being declared before rows_.
  FindingRows(std::shared_ptr<const Diagnosis> diagnosis, Table table)
      : diagnosis_(std::move(diagnosis)), table_(table), rows_(diagnosis_->MarkedRows(table)) {}

  const std::vector<int>& Rows() const override { return rows_; }

  std::optional<MarkTone> ToneAt(int row) const override {
    // Needs MarkedRows to be in ascending order; a row missing from it gets no tone.
    if (!std::binary_search(rows_.begin(), rows_.end(), row)) return std::nullopt;
    std::optional<MarkTone> strongest;
    for (const std::size_t i : diagnosis_->At(table_, row)) {
      const MarkTone tone = ToneOf(diagnosis_->All()[i].severity);
      // The smaller enumerator is taken as the stronger tone, so the order of MarkTone's values
      // matters here.
      if (!strongest || tone < *strongest) strongest = tone;
    }
    return strongest;
  }

  std::vector<RowMark> At(int row) const override {
    std::vector<RowMark> marks;
    if (!std::binary_search(rows_.begin(), rows_.end(), row)) return marks;
    for (const std::size_t i : diagnosis_->At(table_, row)) {
      const Finding& finding = diagnosis_->All()[i];
      marks.push_back({ToneOf(finding.severity), FindingSentence(finding)});
    }
    return marks;
  }

  // The address identifies the diagnosis: sources built from the same one return the same pointer,
  // whatever their table.
  const void* Subject() const override { return diagnosis_.get(); }

 private:
  std::shared_ptr<const Diagnosis> diagnosis_;
  Table table_;
  std::vector<int> rows_;
};

class KeyRowsNotRight final : public RowMarkSource {
 public:
  KeyRowsNotRight(std::shared_ptr<const KeyCheck> check, Table table) : check_(std::move(check)), table_(table) {
    const std::vector<RowMatch>& matches = check_->comparison.Matches(table);
    for (std::size_t i = 0; i < matches.size(); ++i) {
      const RowMatch& m = matches[i];
      // Matches with row 0 are left out even when their verdict is wrong or extra.
      if (m.row != 0 && (m.verdict == RowVerdict::kWrong || m.verdict == RowVerdict::kExtra))
        marked_.emplace_back(m.row, i);
    }
    // Sorting the pairs keeps each row with its match, and rows_ copied from them runs parallel to
    // marked_. Matches 0 and 2 on rows 7 and 3 become (3, 2), (7, 0), and rows_ is 3, 7.
    std::sort(marked_.begin(), marked_.end());
    for (const auto& [row, match] : marked_) rows_.push_back(row);
  }

  const std::vector<int>& Rows() const override { return rows_; }

  std::optional<MarkTone> ToneAt(int row) const override {
    if (!std::binary_search(rows_.begin(), rows_.end(), row)) return std::nullopt;
    return MarkTone::kError;
  }

  std::vector<RowMark> At(int row) const override {
    std::vector<RowMark> marks;
    // The position found in rows_ also indexes marked_, which leads back to the match. Were a row
    // listed twice, the match with the lower index would be told.
    const auto it = std::lower_bound(rows_.begin(), rows_.end(), row);
    if (it == rows_.end() || *it != row) return marks;
    const RowMatch& match =
        check_->comparison.Matches(table_)[marked_[static_cast<std::size_t>(it - rows_.begin())].second];
    marks.push_back({MarkTone::kError, QString::fromStdString(MarkOf(*check_, table_, match).text)});
    return marks;
  }

  const void* Subject() const override { return check_.get(); }

 private:
  std::shared_ptr<const KeyCheck> check_;
  Table table_;
  std::vector<std::pair<int, std::size_t>> marked_;  // the row, its match
  std::vector<int> rows_;
};

}  // namespace

QString FindingSentence(const Finding& finding) {
  return QString::fromUtf8(SeverityText(finding.severity)) + QStringLiteral(": ") +
         QString::fromStdString(finding.text);
}

std::shared_ptr<const RowMarkSource> FindingMarks(std::shared_ptr<const Diagnosis> diagnosis, Table table) {
  // No source at all when the findings point at no row of this table.
  if (!diagnosis || diagnosis->MarkedRows(table).empty()) return nullptr;
  return std::make_shared<const FindingRows>(std::move(diagnosis), table);
}

// Unlike FindingMarks, a check that marks nothing still yields a source, with an empty row list.
std::shared_ptr<const RowMarkSource> KeyMarks(std::shared_ptr<const KeyCheck> check, Table table) {
  if (!check) return nullptr;
  return std::make_shared<const KeyRowsNotRight>(std::move(check), table);
}

}  // namespace osv::ui
