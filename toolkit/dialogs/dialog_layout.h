// SPDX-License-Identifier: GPL-3.0-or-later
// The arithmetic behind the toolkit's run-time dialogs, kept apart from any
// window system so that every position can be checked without a screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/dialogs/dialog_kind.h"

namespace osv {

struct ButtonCaptions {
  std::string first;
  std::string second;
  std::string third;
};

// Closes up the non-empty captions to the front, keeping their order; with
// no caption at all the one button is captioned with a blank.
ButtonCaptions SqueezeCaptions(std::string first, std::string second, std::string third);

struct PixelSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

inline constexpr PixelSize kStandardButton{75, 25};
inline constexpr std::int32_t kDialogMargin = 8;
inline constexpr std::int32_t kIconSize = 32;
// Word-wrapped texts are broken at this width before being shrunk to fit.
inline constexpr std::int32_t kTextWrapWidth = 600;

struct MessageLayout {
  std::int32_t text_left = 0;
  std::int32_t text_top = 0;
  std::int32_t button_top = 0;
  std::int32_t button_left[3] = {0, 0, 0};
  std::int32_t client_width = 0;
  std::int32_t client_height = 0;
};

// `text` is the size of the wrapped text; every button has the size `button`.
// A button without a caption still gets a place, so its neighbours do not move.
MessageLayout LayoutMessageDialog(DialogKind kind, PixelSize text, PixelSize button, bool has_second, bool has_third);

struct ListLayout {
  std::int32_t prompt_left = 0;
  std::int32_t prompt_top = 0;
  std::int32_t combo_left = 0;
  std::int32_t combo_top = 0;
  std::int32_t combo_width = 0;
  std::int32_t button_top = 0;
  std::int32_t ok_left = 0;
  std::int32_t cancel_left = 0;
  std::int32_t client_width = 0;
  std::int32_t client_height = 0;
};

ListLayout LayoutListDialog(PixelSize prompt, std::int32_t combo_height, PixelSize button);

// Lines the drop-down shows at a time for a list of `entries` entries.
std::int32_t DropDownLines(std::size_t entries);

enum class DialogIcon { None, Critical, Warning, Information, Question };

DialogIcon IconOfKind(DialogKind kind);

// What the icon says to a screen reader, which does not see it: the kind of
// message. Empty for no icon.
std::string_view IconName(DialogIcon icon);

// The desktop sound theme's event for the kind, or an empty view for silence.
std::string_view SoundEventOfKind(DialogKind kind);

// The events to try in turn for the kind: its own first, then the one to
// play when the theme lacks it (Debian's freedesktop theme has no
// "dialog-question"; the exclamation stands in). Empty for silence.
std::vector<std::string_view> SoundEventsOfKind(DialogKind kind);

enum class SoundOutcome { kPlayed, kNotFound, kFailed };
// Plays the first event of the list that the theme has: a missing sound
// moves on to the next, any other failure ends the attempt. The event that
// plays, or an empty view.
std::string_view PlayFirstFound(const std::vector<std::string_view>& events,
                                const std::function<SoundOutcome(std::string_view event_id)>& play);

}  // namespace osv
