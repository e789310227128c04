// SPDX-License-Identifier: GPL-3.0-or-later
// Where a secondary window appears when it is asked for.
#pragma once

class QWidget;

namespace osv::ui {

// Shows the window and brings it to the front. The first time (`placed`
// still false) it stands centred on the screen; afterwards where the user
// left it.
void ShowInFront(QWidget* window, bool& placed);

}  // namespace osv::ui
