// SPDX-License-Identifier: GPL-3.0-or-later
// The pause between two attempts on a file that another program holds, for
// reading and saving alike.
#pragma once

#include <functional>

namespace osv {

// Test seam: the pause between two attempts on a file another process has
// locked, in milliseconds (0 to 9). Lets tests count the retries and act
// between them instead of waiting.
using PauseFunction = std::function<void(int milliseconds)>;
// Installs a pause function (empty restores sleeping); returns the previous one.
PauseFunction SetPauseFunctionForTesting(PauseFunction pause);

}  // namespace osv
