// SPDX-License-Identifier: GPL-3.0-or-later
// A modal choice of one entry of a list of texts.
#pragma once

#include <QString>
#include <QStringList>

namespace osv::ui {

// The position of the entry chosen with "OK", or -1 for "Отмена", the close
// box, no choice, or a call while another list dialog is open. An empty
// caption or prompt gets a standard one.
// The list starts on entry `initial` (-1: none).
int ChooseIndexFromList(const QString& caption, const QString& prompt, const QStringList& list, int initial = -1);

// The chosen entry's text, or an empty text.
QString ChooseFromList(const QString& caption, const QString& prompt, const QStringList& list, int initial = -1);

}  // namespace osv::ui
