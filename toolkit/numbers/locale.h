// SPDX-License-Identifier: GPL-3.0-or-later
// The decimal separator of the user's regional settings.
#pragma once

#include <string>
#include <string_view>

namespace osv {

// One character (UTF-8): the separator of the number context in use on this
// thread (toolkit/numbers/number_context.h), which is read from LC_ALL, LC_NUMERIC or
// LANG unless a caller chose another; "." when none names a locale. The
// process's C locale is never touched.
const std::string& SystemDecimalSeparator();

// Chooses the separator of the context in use (tests, osv-report --decimal-separator).
void SetSystemDecimalSeparator(std::string separator);

// The separator a locale name ("ru_RU.UTF-8", "de_DE@euro", "C") uses.
std::string DecimalSeparatorOfLocale(std::string_view locale_name);

// The locale name the environment selects for numbers, empty when none.
std::string NumericLocaleFromEnvironment();

}  // namespace osv
