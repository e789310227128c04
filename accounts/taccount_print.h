// SPDX-License-Identifier: GPL-3.0-or-later
// Printed T-accounts: the diagrams of an account window in rows, as the
// window places them, each drawn as on screen (accounts/diagram.h). Page breaks fall between rows
// of diagrams; a diagram taller than a page continues on the next one with its
// header line repeated.
#pragma once

#include <string>
#include <vector>

#include "accounts/postings.h"
#include "toolkit/print/print_layout.h"

namespace osv {

struct TAccountPicture {
  std::string header;     // the account text or the object's name
  double header_x = 102;  // where the header starts, in screen pixels: 102 for accounts, 40 for objects
  AccountSide debit, credit;
};

// The pictures of the account window for all accounts, in its order.
std::vector<TAccountPicture> AccountPictures(const AccountSet& accounts);
// The pictures of these objects: those of the chosen account (ObjectsOfChoice).
std::vector<TAccountPicture> ObjectPictures(const std::vector<ObjectFigures>& objects);

PrintLayout LayoutTAccountsPrint(const std::vector<TAccountPicture>& pictures, const PrintHeading& heading,
                                 const PageSetup& page, const TextMeasure& measure);

}  // namespace osv
