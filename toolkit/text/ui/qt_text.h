// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's UTF-8 texts as Qt's strings and back.
#pragma once

#include <string>
#include <string_view>

#include <QString>

namespace osv::ui {

inline QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
inline std::string S(const QString& text) { return text.toStdString(); }

}  // namespace osv::ui
