// SPDX-License-Identifier: GPL-3.0-or-later
// Sounds of the desktop sound theme, played while a dialog is open.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace osv::ui {

// Starts the theme's sound for the first of the events the theme has,
// without waiting for it, and returns a handle for StopEventSound; 0 when
// nothing plays. Without a sound device or a theme it stays silent and says
// nothing.
std::uint32_t PlayEventSound(const std::vector<std::string_view>& event_ids);

void StopEventSound(std::uint32_t handle);

}  // namespace osv::ui
