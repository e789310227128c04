// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/dialogs/ui/image_store.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>

namespace osv::ui {

// Supplies the dialogs' pictures from two sources: message icons from the application's current
// style, portraits from the Qt resource system. Nothing is cached here; every call asks its source
// again. A QApplication has to exist first, since pixmaps and the style both depend on it.
QPixmap StoreIcon(DialogIcon icon) {
  QStyle::StandardPixmap standard;
  switch (icon) {
    case DialogIcon::Critical:
      standard = QStyle::SP_MessageBoxCritical;
      break;
    case DialogIcon::Warning:
      standard = QStyle::SP_MessageBoxWarning;
      break;
    case DialogIcon::Information:
      standard = QStyle::SP_MessageBoxInformation;
      break;
    case DialogIcon::Question:
      standard = QStyle::SP_MessageBoxQuestion;
      break;
    case DialogIcon::None:
    default:
      return {};
  }
  // The size is an upper bound: QIcon may hand back a smaller pixmap where the style has no icon
  // this large.
  return QApplication::style()->standardIcon(standard).pixmap(QSize(kIconSize, kIconSize));
}

QPixmap StorePhoto(int number) {
  switch (number) {
    case kFirstPhoto:
      return QPixmap(QStringLiteral(":/photos/portrait1.png"));
    case kSecondPhoto:
      return QPixmap(QStringLiteral(":/photos/portrait2.png"));
    case kThirdPhoto:
      return QPixmap(QStringLiteral(":/photos/portrait3.png"));
    default:
      return {};
  }
}

}  // namespace osv::ui
