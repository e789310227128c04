// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures the toolkit's dialogs show.
#pragma once

#include <QPixmap>

#include "toolkit/dialogs/dialog_layout.h"

namespace osv::ui {

// The platform's standard icon of the same meaning, 32×32; a null pixmap for
// DialogIcon::None.
QPixmap StoreIcon(DialogIcon icon);

// The portraits of the photo windows by their numbers in the store: 7 the
// first, 1 the second, 6 the third; a null pixmap for any other number.
inline constexpr int kFirstPhoto = 7;
inline constexpr int kSecondPhoto = 1;
inline constexpr int kThirdPhoto = 6;
inline constexpr int kPhotoWidth = 205;
inline constexpr int kPhotoHeight = 256;
QPixmap StorePhoto(int number);

}  // namespace osv::ui
