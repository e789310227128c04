// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/dialogs/dialog_layout.h"

#include <utility>

#include "toolkit/numbers/numbers.h"

namespace osv {

// Works out, from sizes and a message kind alone, where the parts of the message and list dialogs
// go and which captions, icon and sounds they get. The functions share no state. The two layout
// functions run top to bottom, each position built on the one before. The kind is mapped
// separately to icon and sound; SoundEventsOfKind turns it into the list that PlayFirstFound can
// walk through the caller's play function.
ButtonCaptions SqueezeCaptions(std::string first, std::string second, std::string third) {
  // The captions given close up to the front in their order; with none at
  // all the one button shown is captioned with a blank.
  std::string* const slots[3] = {&first, &second, &third};
  std::string squeezed[3];
  int count = 0;
  for (std::string* caption : slots)
    if (!caption->empty()) squeezed[count++] = std::move(*caption);
  if (count == 0) squeezed[0].assign(1, ' ');
  return {std::move(squeezed[0]), std::move(squeezed[1]), std::move(squeezed[2])};
}

MessageLayout LayoutMessageDialog(DialogKind kind, PixelSize text, PixelSize button, bool has_second, bool has_third) {
  MessageLayout layout;
  // Text starts at 8 without an icon, and at 8 + 32 + 8 = 48 with one.
  layout.text_left = kind == kPlain ? kDialogMargin : kDialogMargin + kIconSize + kDialogMargin;
  layout.text_top = kDialogMargin;
  layout.client_width = MaxOf({256, layout.text_left + text.width + kDialogMargin});
  // The buttons clear the taller of text and icon: a text 16 high gives max(24, 40) + 8 = 48. The
  // icon's height counts for kPlain too.
  layout.button_top = MaxOf({layout.text_top + text.height, kDialogMargin + kIconSize}) + kDialogMargin;

  const std::int32_t w = button.width;
  // Each further button moves the row left by half a button plus 5. With width 256 and buttons of
  // 75, the first stands at 128 - 37 = 91 alone, at 49 with a second and at 7 with a third; three
  // then stand at 7, 90 and 173 and end at 248.
  std::int32_t left = layout.client_width / 2 - w / 2;
  if (has_second) left = left - w / 2 - 5;
  if (has_third) left = left - w / 2 - 5;
  layout.button_left[0] = left;
  layout.button_left[1] = left + w + kDialogMargin;
  layout.button_left[2] = layout.button_left[1] + w + kDialogMargin;

  layout.client_height = layout.button_top + button.height + kDialogMargin;
  return layout;
}

ListLayout LayoutListDialog(PixelSize prompt, std::int32_t combo_height, PixelSize button) {
  ListLayout layout;
  layout.prompt_left = kDialogMargin;
  layout.prompt_top = kDialogMargin;
  const std::int32_t w = MaxOf({256, prompt.width});
  layout.client_width = w + 2 * kDialogMargin;
  layout.combo_left = kDialogMargin;
  layout.combo_top = layout.prompt_top + prompt.height + kDialogMargin;
  layout.combo_width = w;
  layout.button_top = layout.combo_top + combo_height + kDialogMargin;
  // The pair leaves one margin between them about the middle: at width 272, OK runs from 57 to 132
  // and Cancel starts at 140.
  layout.ok_left = (layout.client_width - kDialogMargin) / 2 - button.width;
  layout.cancel_left = (layout.client_width + kDialogMargin) / 2;
  layout.client_height = layout.button_top + button.height + kDialogMargin;
  return layout;
}

std::int32_t DropDownLines(std::size_t entries) {
  constexpr std::int32_t kMostLines = 20;
  // The count is compared as size_t before it is narrowed, so a huge one cannot wrap to a negative
  // number. 5 entries give 5, 25 give 20, none gives 0.
  return entries >= static_cast<std::size_t>(kMostLines) ? kMostLines
                                                         : MinOf({kMostLines, static_cast<std::int32_t>(entries)});
}

DialogIcon IconOfKind(DialogKind kind) {
  switch (kind) {
    case kCritical:
      return DialogIcon::Critical;
    // kError takes the warning icon, in step with its "dialog-warning" sound; only kCritical has
    // the critical one.
    case kError:
      return DialogIcon::Warning;
    case kInformation:
      return DialogIcon::Information;
    case kQuestion:
      return DialogIcon::Question;
    // DialogKind is a plain integer, so kPlain and values outside the named ones all end here.
    default:
      return DialogIcon::None;
  }
}

std::string_view IconName(DialogIcon icon) {
  switch (icon) {
    case DialogIcon::Critical:
      return "Критическая ошибка";
    case DialogIcon::Warning:
      return "Ошибка";
    case DialogIcon::Information:
      return "Информация";
    case DialogIcon::Question:
      return "Вопрос";
    case DialogIcon::None:
      break;
  }
  return {};
}

std::string_view SoundEventOfKind(DialogKind kind) {
  switch (kind) {
    case kCritical:
      return "dialog-error";
    case kError:
      return "dialog-warning";
    case kInformation:
      return "dialog-information";
    case kQuestion:
      return "dialog-question";
    default:
      return {};
  }
}

std::vector<std::string_view> SoundEventsOfKind(DialogKind kind) {
  const std::string_view own = SoundEventOfKind(kind);
  if (own.empty()) return {};
  if (kind == kQuestion) return {own, SoundEventOfKind(kError)};
  return {own};
}

// An empty list returns at once without calling play. The result views the same characters as the
// list's entry, and an empty one does not tell silence from failure.
std::string_view PlayFirstFound(const std::vector<std::string_view>& events,
                                const std::function<SoundOutcome(std::string_view event_id)>& play) {
  for (const std::string_view event : events) {
    switch (play(event)) {
      case SoundOutcome::kPlayed:
        return event;
      case SoundOutcome::kNotFound:
        continue;
      case SoundOutcome::kFailed:
        return {};
    }
  }
  return {};
}

}  // namespace osv
