// SPDX-License-Identifier: GPL-3.0-or-later
// The arithmetic of the About dialog: rows added one below the other while
// the window's width and height run along, kept apart from any window system
// so that every number can be checked.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/dialogs/dialog_layout.h"

namespace osv {

// Where the values of a group of rows begin, unless a caption of the group
// is too wide for that.
inline constexpr std::int32_t kAboutDetailsLeft = 100;  // version and dates
inline constexpr std::int32_t kAboutContactsLeft = 45;  // e-mail, site, author
// The least room between a caption and its value.
inline constexpr std::int32_t kAboutCaptionGap = 6;

// One caption-and-value row: the sizes of its two labels.
struct AboutRowInput {
  PixelSize caption;
  PixelSize value;
};

struct AboutLayoutInput {
  PixelSize title;
  // Version, creation date, change date: only those with a text.
  std::vector<AboutRowInput> details;
  PixelSize heading;
  // E-mail, site, author.
  std::vector<AboutRowInput> contacts;
  PixelSize button = kStandardButton;
};

struct AboutLayout {
  // The top of each row, in the order given; the caption stands at left 8,
  // the value at its group's left.
  std::int32_t details_value_left = 0;
  std::int32_t contacts_value_left = 0;
  std::vector<std::int32_t> detail_tops;
  std::int32_t heading_top = 0;
  std::vector<std::int32_t> contact_tops;
  std::int32_t photo_left = 0, photo_top = 0;
  std::int32_t ok_left = 0, ok_top = 0;
  std::int32_t client_width = 0, client_height = 0;
};

AboutLayout LayoutAboutDialog(const AboutLayoutInput& input);

}  // namespace osv
