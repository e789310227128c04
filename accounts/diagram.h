// SPDX-License-Identifier: GPL-3.0-or-later
// What a T-account diagram draws, and where the account windows place the
// diagrams: plain arithmetic over the figures, so that a painter only has to
// follow the list and tests can read it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/postings.h"

namespace osv {

inline constexpr int kDiagramWidth = 212;
// The rules run on past the right edge, as far as the next diagram's left.
inline constexpr int kDiagramRuleEnd = 220;
inline constexpr int kAccountHeaderX = 102;
inline constexpr int kObjectHeaderX = 40;

// One element of a diagram: a text with its top left corner (drawn on a white
// box of its own size, so a later text covers an earlier one), or a line from
// (x, y) to (x2, y2).
struct DiagramItem {
  enum Kind { kText, kLine };
  Kind kind = kText;
  int x = 0, y = 0;
  int x2 = 0, y2 = 0;
  std::string text;

  bool operator==(const DiagramItem&) const = default;
};

// 85 pixels, and 16 more for each posting beyond the first on the longer side.
int DiagramHeight(const AccountSide& debit, const AccountSide& credit);

// Every element of the diagram, in drawing order.
std::vector<DiagramItem> DrawTAccount(std::string_view header, int header_x, const AccountSide& debit,
                                      const AccountSide& credit);

// Only the elements that reach into the rows [top, bottom), in drawing order,
// when a text is `text_height` pixels high. The cost follows the rows asked
// for, not the number of postings: a long account is painted a strip at a time.
std::vector<DiagramItem> DrawTAccount(std::string_view header, int header_x, const AccountSide& debit,
                                      const AccountSide& credit, int top, int bottom, int text_height);

// What a screen reader names a diagram by: "Счет 51" for an account (the
// header at kAccountHeaderX), the object's name for an object's diagram.
std::string DiagramTitle(std::string_view header, int header_x);

// The diagram in words, side by side, each figure with what it is: "Дебет:
// сальдо начальное 120000,00; операция 10, 30000,00; оборот по дебету
// 90000,00; сальдо конечное 124000,00. Кредит: …". A side says what its
// column shows, in the same order; a posting of 0 is said as 0,00, where the
// picture leaves the sum blank.
std::string DiagramInWords(const AccountSide& debit, const AccountSide& credit);

struct DiagramPlace {
  int left = 0, top = 0;
  bool operator==(const DiagramPlace&) const = default;
};

struct DiagramArrangement {
  std::vector<DiagramPlace> places;    // one per diagram, in order
  std::optional<DiagramPlace> button;  // none: the button stays where it is
};

// Rows of diagrams from the left, 220 pixels apart, a new row once the next
// left edge would pass `outer_width` − 252; the button 8 pixels below the
// last row and from the right of the client area.
DiagramArrangement ArrangeDiagrams(const std::vector<int>& heights, int outer_width, int label_bottom, int client_width,
                                   int button_width);

}  // namespace osv
