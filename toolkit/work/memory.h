// SPDX-License-Identifier: GPL-3.0-or-later
// Hints to the system about large buffers.
#pragma once

#include <cstddef>

namespace osv {

// Asks for huge pages over the whole 2 MB blocks inside a large buffer that
// is about to be filled front to back: one fault per block instead of one
// per 4 KB page, which a document of 100 000 rows otherwise pays thousands of
// times. Only a hint: contents never change, and small buffers are left alone.
void AdviseHugePages(const void* data, std::size_t size);

}  // namespace osv
