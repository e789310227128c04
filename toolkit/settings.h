// Values of the toolkit that the program sets once and every subsystem reads.
#pragma once

#include "toolkit/author_settings.h"

namespace osv {

inline constexpr const char* kApplicationTitle = "Оборотно-сальдовая ведомость";

}  // namespace osv
