// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <locale.h>

#include <cerrno>
#include <string>

#include "toolkit/files/system_errors.h"

namespace osv {
namespace {

bool HasLatinLetter(const std::string& text) {
  for (const char c : text)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  return false;
}

// Whatever the system answers, the user reads it in Russian: no reason is
// the C library's English text.
TEST(SystemErrorText, EveryReasonIsRussian) {
  for (int error = 1; error <= 133; ++error) {
    const std::string text = SystemErrorText(error);
    SCOPED_TRACE(std::to_string(error) + ": " + text);
    EXPECT_FALSE(text.empty());
    EXPECT_GE(static_cast<unsigned char>(text[0]), 0x80) << "begins in Russian";
  }
}

// What a read or a save can meet has the program's own words, the same on
// a machine without a Russian locale, free of Latin.
TEST(SystemErrorText, ReasonsOfReadsAndSavesAreTheProgramsOwn) {
  const struct {
    int error;
    const char* text;
  } named[] = {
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
      {EIO, "ошибка ввода-вывода: диск не смог прочитать или записать данные"},
      {ESPIPE, "это не обычный файл, а канал"},
      {EPIPE, "канал закрыт: программа, читавшая из него, завершилась"},
  };
  for (const auto& c : named) EXPECT_EQ(SystemErrorText(c.error), c.text) << c.error;
  // What open, read, write, fsync, rename, linkat, ftruncate and fallocate
  // can answer on local and network file systems.
  for (const int error :
       {EIO,       EREMOTEIO,   ELOOP,     ENOMEM,       ENOBUFS,    EMFILE,    ENFILE,       EFBIG,    EOVERFLOW,
        EINVAL,    EXDEV,       EMLINK,    EEXIST,       ENOTEMPTY,  ENXIO,     ENODEV,       ESPIPE,   EPIPE,
        ESTALE,    ETIMEDOUT,   ENOTCONN,  ECONNREFUSED, ECONNRESET, EHOSTDOWN, EHOSTUNREACH, ENETDOWN, EUCLEAN,
        ENOKEY,    EKEYEXPIRED, ENOMEDIUM, EMEDIUMTYPE,  ENOLCK,     EDEADLK,   EOPNOTSUPP,   ENOSYS,   EINTR,
        ECANCELED, EBADF,       EFAULT,    ENAMETOOLONG, EBUSY}) {
    const std::string text = SystemErrorText(error);
    EXPECT_FALSE(HasLatinLetter(text)) << error << ": " << text;
    EXPECT_EQ(text.find("ошибка системы с кодом"), std::string::npos) << error << " has no words of its own";
  }
}

// Beyond them the C library speaks, in Russian, where a Russian locale is
// installed (the tests' script makes one); otherwise the reason's number.
TEST(SystemErrorText, OtherReasonsAreTheLibrarysRussianOrTheirNumber) {
  const locale_t russian = ::newlocale(LC_ALL_MASK, "ru_RU.UTF-8", nullptr);
  const std::string text = SystemErrorText(EDOM);
  if (!russian) {
    EXPECT_EQ(text, "ошибка системы с кодом " + std::to_string(EDOM));
    GTEST_SKIP() << "no Russian locale to hear the C library's text in";
  }
  ::freelocale(russian);
  EXPECT_NE(text.find("числов"), std::string::npos) << text;  // "числовой аргумент вне области определения"
  EXPECT_FALSE(HasLatinLetter(text)) << text;
}

}  // namespace
}  // namespace osv
