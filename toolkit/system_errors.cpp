#include "toolkit/system_errors.h"

#include <cerrno>
#include <cstring>

namespace osv {

std::string SystemErrorText(int error) {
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
    default:
      return std::strerror(error);
  }
}

}  // namespace osv
