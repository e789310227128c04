// The pictures the toolkit's dialogs show.
#pragma once

#include <QPixmap>

#include "toolkit/dialog_layout.h"

namespace osv::ui {

// The platform's standard icon of the same meaning, 32×32; a null pixmap for
// DialogIcon::None.
QPixmap StoreIcon(DialogIcon icon);

}  // namespace osv::ui
