// The decimal separator of the user's regional settings.
#pragma once

#include <string>
#include <string_view>

namespace osv {

// One character (UTF-8). Read from LC_ALL, LC_NUMERIC or LANG on first use,
// without touching the process's C locale; "." when none names a locale.
const std::string& SystemDecimalSeparator();

// Overrides the separator (tests, osv-report --decimal-separator).
void SetSystemDecimalSeparator(std::string separator);

// The separator a locale name ("ru_RU.UTF-8", "de_DE@euro", "C") uses.
std::string DecimalSeparatorOfLocale(std::string_view locale_name);

// The locale name the environment selects for numbers, empty when none.
std::string NumericLocaleFromEnvironment();

}  // namespace osv
