// The arithmetic of the About dialog: rows added one below the other while
// the window's width and height run along, kept apart from any window system
// so that every number can be checked.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/dialog_layout.h"

namespace osv {

inline constexpr std::int32_t kAboutDetailsLeft = 100;  // version and dates
inline constexpr std::int32_t kAboutContactsLeft = 45;  // e-mail, site, author

// One caption-and-value row: the value's left edge and its size.
struct AboutRowInput {
  std::int32_t value_left = 0;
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
  // The top of each row, in the order given; the caption stands at left 8.
  std::vector<std::int32_t> detail_tops;
  std::int32_t heading_top = 0;
  std::vector<std::int32_t> contact_tops;
  std::int32_t photo_left = 0, photo_top = 0;
  std::int32_t ok_left = 0, ok_top = 0;
  std::int32_t client_width = 0, client_height = 0;
};

AboutLayout LayoutAboutDialog(const AboutLayoutInput& input);

}  // namespace osv
