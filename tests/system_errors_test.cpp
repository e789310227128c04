#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "toolkit/system_errors.h"

namespace osv {
namespace {

// What a save can meet reads in Russian; anything else keeps the system's text.
TEST(SystemErrorText, NamesTheReasonsASaveMeetsInRussian) {
  const struct {
    int error;
    const char* text;
  } cases[] = {
      {ENOSPC, "на диске нет места"},
      {EDQUOT, "на диске нет места"},
      {EROFS, "диск доступен только для чтения"},
      {EACCES, "нет прав на доступ к этой папке или к этому файлу"},
      {EPERM, "нет прав на доступ к этой папке или к этому файлу"},
      {ENOENT, "такой папки нет"},
      {ENOTDIR, "в пути к файлу вместо папки стоит файл"},
      {EISDIR, "на месте файла стоит папка"},
      {EWOULDBLOCK, "файл занят другой программой"},
      {ETXTBSY, "файл занят другой программой"},
  };
  for (const auto& c : cases) EXPECT_EQ(SystemErrorText(c.error), c.text) << c.error;
  EXPECT_EQ(SystemErrorText(EIO), std::strerror(EIO));
  EXPECT_EQ(SystemErrorText(ELOOP), std::strerror(ELOOP));
}

}  // namespace
}  // namespace osv
