// The system's reasons for a failed file operation, as the user reads them.
#pragma once

#include <string>

namespace osv {

// A Russian text of the program's own for the reasons a save can meet (no
// room, a read-only disk, no permission, a missing folder, a file where a
// folder should be or a folder where the file should be, a file locked by
// another program); the system's own text for the rest.
std::string SystemErrorText(int error);

}  // namespace osv
