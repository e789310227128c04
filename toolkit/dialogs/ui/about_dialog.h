// SPDX-License-Identifier: GPL-3.0-or-later
// The About dialog.
#pragma once

#include <QString>

namespace osv::ui {

// The application title, version and dates, the author's contacts and
// name, "Фото" and "OK". An empty argument leaves its row out. Returns when
// "OK" has closed the window.
void ShowAbout(const QString& created, const QString& changed, const QString& version);

}  // namespace osv::ui
