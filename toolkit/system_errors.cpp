#include "toolkit/system_errors.h"

#include <locale.h>
#include <string.h>

#include <cerrno>
#include <string_view>

#include "toolkit/text.h"

namespace osv {
namespace {

// Every reason a read or a save of a file can meet, in the program's own
// words, the same on every machine: after "Не удалось сохранить файл «…»: ".
const char* OwnText(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return "на диске нет места";
    case EROFS:
      return "диск доступен только для чтения";
    case EACCES:
    case EPERM:
      return "нет прав на доступ к этой папке или к этому файлу";
    case ENOENT:
      return "такой папки нет";
    case ENOTDIR:
      return "в пути к файлу вместо папки стоит файл";
    case EISDIR:
      return "на месте файла стоит папка";
    case ETXTBSY:
    case EBUSY:
    case EWOULDBLOCK:
      return "файл занят другой программой";
    case ENAMETOOLONG:
      return "слишком длинное имя файла";
    case EIO:
      return "ошибка ввода-вывода: диск не смог прочитать или записать данные";
    case EREMOTEIO:
      return "ошибка ввода-вывода на удаленном диске";
    case ELOOP:
      return "в пути к файлу ссылки замкнуты в круг или их слишком много";
    case ENOMEM:
    case ENOBUFS:
      return "не хватает памяти";
    case EMFILE:
      return "у программы открыто слишком много файлов";
    case ENFILE:
      return "в системе открыто слишком много файлов";
    case EFBIG:
    case EOVERFLOW:
      return "файл слишком велик";
    case EINVAL:
      return "файловая система не принимает такое имя файла или такое действие";
    case EXDEV:
      return "файл нельзя перенести с одного диска на другой";
    case EMLINK:
      return "у файла или папки слишком много ссылок";
    case EEXIST:
      return "файл с таким именем уже есть";
    case ENOTEMPTY:
      return "папка не пуста";
    case ENXIO:
    case ENODEV:
      return "нет такого устройства";
    case ESPIPE:
    case EPIPE:
      return "это не обычный файл, а канал";
    case ESTALE:
      return "файл на сетевом диске устарел: его удалили или заменили с другого компьютера";
    case ETIMEDOUT:
      return "сетевой диск не отвечает";
    case ENOTCONN:
    case ECONNREFUSED:
    case ECONNRESET:
    case ECONNABORTED:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case ENETRESET:
      return "связь с диском потеряна";
    case EUCLEAN:
      return "файловая система повреждена, ее нужно проверить";
    case ENOKEY:
    case EKEYEXPIRED:
    case EKEYREVOKED:
    case EKEYREJECTED:
      return "папка зашифрована, а ключ к ней не введен";
    case ENOMEDIUM:
      return "в дисководе нет носителя";
    case EMEDIUMTYPE:
      return "носитель не того типа";
    case ENOLCK:
      return "система не может поставить блокировку на файл";
    case EDEADLK:
      return "блокировка файла привела бы к взаимной блокировке";
    case EOPNOTSUPP:
    case ENOSYS:
      return "файловая система не поддерживает такое действие";
    case EINTR:
      return "действие прервано";
    case ECANCELED:
      return "действие отменено";
    case EBADF:
      return "неверный описатель файла";
    case EFAULT:
      return "неверный адрес в памяти";
    default:
      return nullptr;
  }
}

// A Russian locale, when one is installed: the C library then speaks
// Russian too. Made once, kept for the whole run.
locale_t RussianLocale() {
  // The search runs once even when several threads arrive together. A failed search is kept as
  // well, so a locale installed later goes unnoticed until the next run.
  static const locale_t russian = [] {
    // Tried in order until one opens; a locale that is not installed makes newlocale return null,
    // and the loop moves on.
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
  // strerror_l must not be given a null locale, so this check has to come before it.
  if (!russian) return {};
  const std::string text = ::strerror_l(error, russian);
  // Without a translation the library answers in English, which starts with a byte below 0x80,
  // while a Russian letter in UTF-8 starts with 0xD0 or 0xD1. A text that Windows-1251 cannot hold
  // is refused too.
  if (FirstUnencodable(text) || text.empty() || static_cast<unsigned char>(text[0]) < 0x80) return {};
  const std::string_view first = CharPrefix(text, 1);
  // Only the first character is lowered, so capitals further on, as in an abbreviation, stay.
  return LowerCaseRu(first) + text.substr(first.size());
}

}  // namespace

std::string SystemErrorText(int error) {
  if (const char* own = OwnText(error)) return own;
  if (std::string library = LibraryText(error); !library.empty()) return library;
  return "ошибка системы с кодом " + std::to_string(error);
}

}  // namespace osv
