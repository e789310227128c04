// SPDX-License-Identifier: GPL-3.0-or-later
// Readable failure messages for Qt texts, in every UI test.
#pragma once

#include <ostream>

#include <QString>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
