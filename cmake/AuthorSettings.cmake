# SPDX-License-Identifier: GPL-3.0-or-later
# The author's data and the hidden key sequence, set once for the whole
# program. A teacher who hands the program on puts their own, for example:
#   cmake -S . -B build -DOSV_AUTHOR_NAME="Иванова Мария Петровна" \
#         -DOSV_AUTHOR_EMAILS="ivanova@school.example\nbuh@school.example"
# In OSV_AUTHOR_EMAILS and OSV_AUTHOR_BIOGRAPHY the two characters \n start a
# new line. The values are written into one generated header,
# generated/toolkit/startup/author_settings.h in the build folder.

set(OSV_AUTHOR_NAME "Разработчики программы osv"
  CACHE STRING "Name shown as the sign-off of messages and as the photo window's caption")
set(OSV_AUTHOR_EMAILS "osv@example.org\\nhelp.osv@example.org"
  CACHE STRING "Two e-mail addresses of the About dialog, separated by \\n")
set(OSV_AUTHOR_SITE "https://osv.example.org"
  CACHE STRING "Web site address of the About dialog")
set(OSV_AUTHOR_BIOGRAPHY
  "Программа «Оборотно-сальдовая ведомость» — тренажёр для тех, кто учится бухгалтерскому учёту по методу двойной записи.\\n\\nЗаполните три таблицы главного окна: баланс на начало периода, остатки по объектам (например, по отдельным поставщикам) и журнал хозяйственных операций с проводками.\\n\\nКнопка «Открыть счета» покажет каждый счёт в виде T-образной схемы с сальдо на начало, оборотами по дебету и кредиту и сальдо на конец. Кнопка «Составить таблицу ОСВ» соберёт оборотно-сальдовую ведомость с итогами и контрольными цифрами: сравните их сами.\\n\\nСохраните упражнение в файл .осв, чтобы продолжить позже или отдать преподавателю на проверку."
  CACHE STRING "Text beside the photo in the author photo window, lines separated by \\n")
set(OSV_PHOTO_KEY_SEQUENCE "OSVBUHG20142016"
  CACHE STRING "Hidden key sequence: a letter typed with Shift, six letters, eight digits")
set(OSV_LINK_FILE_URL "https://osv.example.org/my_program/vostrel"
  CACHE STRING "Address written into line 0 of internet.ini in the program folder")

if(NOT OSV_PHOTO_KEY_SEQUENCE MATCHES "^[A-Za-z][A-Za-z][A-Za-z][A-Za-z][A-Za-z][A-Za-z][A-Za-z][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]$")
  message(FATAL_ERROR "OSV_PHOTO_KEY_SEQUENCE must be seven Latin letters followed by eight digits "
                      "(the first letter is typed with Shift), not \"${OSV_PHOTO_KEY_SEQUENCE}\"")
endif()
if(NOT OSV_LINK_FILE_URL MATCHES "/my_program/vostrel$")
  message(FATAL_ERROR "OSV_LINK_FILE_URL must end in /my_program/vostrel, not \"${OSV_LINK_FILE_URL}\"")
endif()

# The value as the body of a C++ string literal: backslashes and quotes
# escaped, the \n marker turned into CR LF.
function(osv_string_literal out value)
  string(REPLACE "\\n" "\n" value "${value}")
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  string(REPLACE "\n" "\\r\\n" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

foreach(setting AUTHOR_NAME AUTHOR_EMAILS AUTHOR_SITE AUTHOR_BIOGRAPHY PHOTO_KEY_SEQUENCE LINK_FILE_URL)
  osv_string_literal(OSV_${setting}_LITERAL "${OSV_${setting}}")
endforeach()
string(TOUPPER "${OSV_PHOTO_KEY_SEQUENCE}" OSV_PHOTO_KEY_SEQUENCE_LITERAL)

set(OSV_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")
configure_file("${CMAKE_CURRENT_SOURCE_DIR}/toolkit/startup/author_settings.h.in"
               "${OSV_GENERATED_DIR}/toolkit/startup/author_settings.h" @ONLY)
