// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/numbers/locale.h"

#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstdlib>
#include <optional>

#include "toolkit/numbers/number_context.h"

namespace osv {

std::string NumericLocaleFromEnvironment() {
  for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return {};
}

std::string DecimalSeparatorOfLocale(std::string_view locale_name) {
  std::string name(locale_name.substr(0, locale_name.find_first_of(".@")));
  if (name.empty() || name == "C" || name == "POSIX") return ".";
  // ICU carries its own locale data, so the answer does not depend on which
  // glibc locales happen to be generated on this machine.
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale locale(name.c_str());
  if (locale.isBogus()) return ".";
  icu::DecimalFormatSymbols symbols(locale, status);
  if (U_FAILURE(status)) return ".";
  std::string out;
  symbols.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol).toUTF8String(out);
  return out.empty() ? std::string(".") : out;
}

const std::string& SystemDecimalSeparator() { return Numbers().Separator(); }

void SetSystemDecimalSeparator(std::string separator) { Numbers().SetSeparator(std::move(separator)); }

}  // namespace osv
