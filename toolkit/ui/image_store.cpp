/*
 * Maps a dialog's icon kind to the pixmap the current application style draws for it.
 */
#include "toolkit/ui/image_store.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>

namespace osv::ui {

QPixmap StoreIcon(DialogIcon icon) {
  QStyle::StandardPixmap standard;
  switch (icon) {
    case DialogIcon::Critical: standard = QStyle::SP_MessageBoxCritical; break;
    case DialogIcon::Warning: standard = QStyle::SP_MessageBoxWarning; break;
    case DialogIcon::Information: standard = QStyle::SP_MessageBoxInformation; break;
    case DialogIcon::Question: standard = QStyle::SP_MessageBoxQuestion; break;
    case DialogIcon::None:
    default: return {};
  }
  // Asks the style on each call, so a QApplication must exist; the size is an upper bound, as
  // QIcon may give a smaller pixmap.
  return QApplication::style()->standardIcon(standard).pixmap(QSize(kIconSize, kIconSize));
}

}  // namespace osv::ui
