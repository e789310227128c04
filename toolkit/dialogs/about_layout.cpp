// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/dialogs/about_layout.h"

#include <algorithm>

namespace osv {
namespace {

constexpr std::int32_t kMargin = 8;
constexpr std::int32_t kRowGap = 4;

struct Running {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// The group's left for values, moved right only when a caption would reach
// its value: the dialog font may be wider than the one the numbers were made for.
std::int32_t ValueLeft(std::int32_t left, const std::vector<AboutRowInput>& rows) {
  for (const AboutRowInput& row : rows) left = std::max(left, kMargin + row.caption.width + kAboutCaptionGap);
  return left;
}

std::int32_t AddRow(Running& running, std::int32_t value_left, const AboutRowInput& row) {
  const std::int32_t top = running.height;
  running.width = std::max(running.width, value_left + row.value.width + kMargin);
  // Only the value counts: a two-line value makes a taller row.
  running.height += row.value.height + kRowGap;
  return top;
}

struct Box {
  std::int32_t left, top, width, height;
};

}  // namespace

AboutLayout LayoutAboutDialog(const AboutLayoutInput& input) {
  AboutLayout layout;
  Running running{input.title.width + 2 * kMargin, input.title.height + 2 * kMargin};
  std::vector<Box> labels{{kMargin, kMargin, input.title.width, input.title.height}};

  layout.details_value_left = ValueLeft(kAboutDetailsLeft, input.details);
  layout.contacts_value_left = ValueLeft(kAboutContactsLeft, input.contacts);

  for (const AboutRowInput& row : input.details) {
    layout.detail_tops.push_back(AddRow(running, layout.details_value_left, row));
    labels.push_back({layout.details_value_left, layout.detail_tops.back(), row.value.width, row.value.height});
  }
  running.height += kRowGap;
  layout.heading_top = running.height;
  labels.push_back({kMargin, layout.heading_top, input.heading.width, input.heading.height});
  running.height += input.heading.height + kRowGap;
  for (const AboutRowInput& row : input.contacts) {
    layout.contact_tops.push_back(AddRow(running, layout.contacts_value_left, row));
    labels.push_back({layout.contacts_value_left, layout.contact_tops.back(), row.value.width, row.value.height});
  }
  running.height += 2 * kRowGap;

  const PixelSize button = input.button;
  layout.ok_top = running.height - button.height - 32;
  layout.photo_top = running.height - 2 * button.height - 40;
  // The buttons stand at the right beside the lower rows. A value long
  // enough to reach under them would be hidden, so the window widens until
  // every label beside them ends a margin short of their left edge.
  const std::int32_t band_top = layout.photo_top;
  const std::int32_t band_bottom = layout.ok_top + button.height;
  for (const Box& label : labels)
    if (label.top < band_bottom && label.top + label.height > band_top)
      running.width = std::max(running.width, label.left + label.width + kMargin + button.width + kMargin);
  layout.ok_left = running.width - button.width - kMargin;
  layout.photo_left = running.width - button.width - kMargin;
  layout.client_width = running.width;
  layout.client_height = running.height;
  return layout;
}

}  // namespace osv
