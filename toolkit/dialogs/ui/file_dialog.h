// SPDX-License-Identifier: GPL-3.0-or-later
// The open and save dialogs. Qt's own dialog reads only ASCII wildcards in a
// filter ("*.осв" matches nothing there), so the dialogs here match the
// selected filter's wildcards themselves, in any script and letter case,
// and show each filter's text as given.
#pragma once

#include <QString>

class QFileDialog;
class QWidget;

namespace osv::ui {

// A path, or an empty text when cancelled. `filter` is in Qt's form:
// "Text (*.a *.b);;Text (*)".
QString GetOpenFileNameMatching(QWidget* parent, const QString& filter);
// Starts on `suggested` (a folder and a name) unless it is empty, adds the
// first filter's extension to a name typed without one, and asks Qt's
// question before a file is replaced.
QString GetSaveFileNameMatching(QWidget* parent, const QString& filter, const QString& suggested = {});
// The extension the first filter's first wildcard names ("осв" of
// "Text (*.осв)"), empty for none.
QString FirstFilterSuffix(const QString& filter);

// Puts the filters and the matching on a dialog; what the two above do
// before showing it.
void SetMatchingFilters(QFileDialog& dialog, const QString& filter);

}  // namespace osv::ui
