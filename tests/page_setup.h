// SPDX-License-Identifier: GPL-3.0-or-later
// A printable area for the print layout tests, the font sizes left as the
// program's own.
#pragma once

#include "toolkit/print/print_layout.h"

namespace osv::test_support {

inline PageSetup Page(double width, double height) {
  PageSetup page;
  page.width = width;
  page.height = height;
  return page;
}

}  // namespace osv::test_support
