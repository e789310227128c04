// Values of the toolkit that the program sets once and every subsystem reads.
#pragma once

#include <string>

namespace osv {

inline constexpr const char* kApplicationTitle = "Оборотно-сальдовая ведомость";

// Sign-off of the explained conversion messages.
inline constexpr const char* kAuthorName = "Разработчики программы osv";

}  // namespace osv
