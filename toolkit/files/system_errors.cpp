// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/files/system_errors.h"

#include <locale.h>
#include <string.h>

#include <cerrno>
#include <string_view>

#include "toolkit/text/text.h"

namespace osv {
namespace {

// Every reason a read or a save of a file can meet, in the program's own
// words, the same on every machine: after "Не удалось сохранить файл «…»: ".
struct OwnWords {
  int error;
  // Points at a string literal, which lives for the whole run, so OwnText can hand it out without
  // a copy.
  const char* text;
};
// Searched from the top, first match wins. On Linux EAGAIN has the same value as EWOULDBLOCK, and
// ENOTSUP the same as EOPNOTSUPP, so one row serves both names of each pair.
constexpr OwnWords kOwnWords[] = {
    {ENOSPC, "на диске нет места"},
    {EDQUOT, "на диске нет места"},
    {EROFS, "диск доступен только для чтения"},
    {EACCES, "нет прав на доступ к этой папке или к этому файлу"},
    {EPERM, "нет прав на доступ к этой папке или к этому файлу"},
    {ENOENT, "такой папки нет"},
    {ENOTDIR, "в пути к файлу вместо папки стоит файл"},
    {EISDIR, "на месте файла стоит папка"},
    {ETXTBSY, "файл занят другой программой"},
    {EBUSY, "файл занят другой программой"},
    {EWOULDBLOCK, "файл занят другой программой"},
    {ENAMETOOLONG, "слишком длинное имя файла"},
    {EIO, "ошибка ввода-вывода: диск не смог прочитать или записать данные"},
    {EREMOTEIO, "ошибка ввода-вывода на удаленном диске"},
    {ELOOP, "в пути к файлу ссылки замкнуты в круг или их слишком много"},
    {ENOMEM, "не хватает памяти"},
    {ENOBUFS, "не хватает памяти"},
    {EMFILE, "у программы открыто слишком много файлов"},
    {ENFILE, "в системе открыто слишком много файлов"},
    {EFBIG, "файл слишком велик"},
    {EOVERFLOW, "файл слишком велик"},
    {EINVAL, "файловая система не принимает такое имя файла или такое действие"},
    {EXDEV, "файл нельзя перенести с одного диска на другой"},
    {EMLINK, "у файла или папки слишком много ссылок"},
    {EEXIST, "файл с таким именем уже есть"},
    {ENOTEMPTY, "папка не пуста"},
    {ENXIO, "нет такого устройства"},
    {ENODEV, "нет такого устройства"},
    {ESPIPE, "это не обычный файл, а канал"},
    {EPIPE, "канал закрыт: программа, читавшая из него, завершилась"},
    {ESTALE, "файл на сетевом диске устарел: его удалили или заменили с другого компьютера"},
    {ETIMEDOUT, "сетевой диск не отвечает"},
    {ENOTCONN, "связь с диском потеряна"},
    {ECONNREFUSED, "связь с диском потеряна"},
    {ECONNRESET, "связь с диском потеряна"},
    {ECONNABORTED, "связь с диском потеряна"},
    {EHOSTDOWN, "связь с диском потеряна"},
    {EHOSTUNREACH, "связь с диском потеряна"},
    {ENETDOWN, "связь с диском потеряна"},
    {ENETUNREACH, "связь с диском потеряна"},
    {ENETRESET, "связь с диском потеряна"},
    {EUCLEAN, "файловая система повреждена, ее нужно проверить"},
    {ENOKEY, "папка зашифрована, а ключ к ней не введен"},
    {EKEYEXPIRED, "папка зашифрована, а ключ к ней не введен"},
    {EKEYREVOKED, "папка зашифрована, а ключ к ней не введен"},
    {EKEYREJECTED, "папка зашифрована, а ключ к ней не введен"},
    {ENOMEDIUM, "в дисководе нет носителя"},
    {EMEDIUMTYPE, "носитель не того типа"},
    {ENOLCK, "система не может поставить блокировку на файл"},
    {EDEADLK, "блокировка файла привела бы к взаимной блокировке"},
    {EOPNOTSUPP, "файловая система не поддерживает такое действие"},
    {ENOSYS, "файловая система не поддерживает такое действие"},
    {EINTR, "действие прервано"},
    {ECANCELED, "действие отменено"},
    {EBADF, "неверный описатель файла"},
    {EFAULT, "неверный адрес в памяти"},
};

// Null for a code outside the table sends SystemErrorText on to the C library's text.
const char* OwnText(int error) {
  for (const OwnWords& words : kOwnWords)
    if (words.error == error) return words.text;
  return nullptr;
}

// A Russian locale, when one is installed: the C library then speaks
// Russian too. Made once, kept for the whole run.
locale_t RussianLocale() {
  // The static is set up once, even when threads meet here. A failure is kept as well: a locale
  // installed while the program runs is not noticed until the next start.
  static const locale_t russian = [] {
    // newlocale makes a separate object and leaves the locale of the process alone. The first name
    // that is installed wins; each one asks for UTF-8, which the byte test in LibraryText relies
    // on.
    for (const char* name : {"ru_RU.UTF-8", "ru_RU.utf8", "ru_UA.UTF-8", "ru_BY.UTF-8", "ru_KZ.UTF-8"})
      if (const locale_t made = ::newlocale(LC_ALL_MASK, name, nullptr)) return made;
    return locale_t{};
  }();
  return russian;
}

// The C library's text in Russian, its first letter lowered to follow a
// colon; empty when it has none (no Russian locale, or no translation).
std::string LibraryText(int error) {
  const locale_t russian = RussianLocale();
  // strerror_l must not be given a zero locale, so the lack of one ends the attempt here.
  if (!russian) return {};
  // Copied at once, since a later call may overwrite the library's buffer.
  const std::string text = ::strerror_l(error, russian);
  // A first byte below 0x80 is ASCII, the sign of an untranslated message, while a Russian letter
  // starts with 0xD0 or 0xD1 in UTF-8. A translation that opens with a Latin word is turned down
  // too.
  if (FirstUnencodable(text) || text.empty() || static_cast<unsigned char>(text[0]) < 0x80) return {};
  // The size of `first` is in bytes, and a Russian letter takes two, so the rest is taken from
  // after the whole letter and not from its middle.
  const std::string_view first = CharPrefix(text, 1);
  return LowerCaseRu(first) + text.substr(first.size());
}

}  // namespace

std::string SystemErrorText(int error) {
  // The table comes first so that an installed locale cannot change its wording. EPROTO, 71 on
  // Linux, is not in it: without a Russian locale the user reads the last line's text with 71.
  if (const char* own = OwnText(error)) return own;
  if (std::string library = LibraryText(error); !library.empty()) return library;
  return "ошибка системы с кодом " + std::to_string(error);
}

}  // namespace osv
