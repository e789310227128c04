// SPDX-License-Identifier: GPL-3.0-or-later
// Where the start-up files may go: a program run from its own folder writes
// them there, an installed one leaves the system's folders alone.
#include <gtest/gtest.h>

#include "toolkit/startup/startup.h"

namespace osv {
namespace {

TEST(ProgramFolderTakesFiles, OnlyOutsideTheSystemsFolders) {
  struct Case {
    const char* folder;
    bool takes;
  } cases[] = {
      {"/usr/bin", false},
      {"/usr/bin/", false},
      {"/usr/local/bin", false},
      {"/usr", false},
      {"/bin", false},
      {"/opt/osv/bin", false},
      {"/home/ученик/osv/build", true},
      {"/tmp/osv", true},
      {"/usrlocal/osv", true},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ProgramFolderTakesFiles(c.folder), c.takes) << c.folder;
}

}  // namespace
}  // namespace osv
