#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The bash completion of osv-report and osv offers what a teacher types:
# the options, the formats after --format, documents and folders for files.
set -u
completion=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir класс
touch урок.осв КЛЮЧ.ОСВ Смесь.оСв заметки.txt
# shellcheck source=/dev/null
source "$completion"

failures=0
# offers WORDS... : EXPECTED...: the completion of the command line WORDS
# (the last one being completed) is exactly EXPECTED, in any order.
offers() {
  local words=() expected=()
  while [[ $1 != : ]]; do words+=("$1"); shift; done
  shift
  expected=("$@")
  COMP_WORDS=("${words[@]}")
  COMP_CWORD=$((${#words[@]} - 1))
  COMPREPLY=()
  case ${words[0]} in
    osv-report) _osv_report ;;
    osv) _osv ;;
  esac
  local got want
  got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort -u)
  want=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort -u)
  if [[ $got != "$want" ]]; then
    echo "$LC_ALL: completing '${words[*]}': got [${got//$'\n'/ }], want [${want//$'\n'/ }]"
    failures=$((failures + 1))
  fi
}

# The same in a UTF-8 locale and in the C and POSIX ones, which match
# patterns byte by byte.
for locale in C.UTF-8 C POSIX; do
  export LC_ALL=$locale
  offers osv-report --f : --format
  offers osv-report --o : --objects --output
  offers osv-report --check --ve : --version
  offers osv-report --format '' : text csv json pdf xlsx
  offers osv-report --format x : xlsx
  offers osv-report --v : --variants --version
  offers osv-report --variants '' :
  offers osv-report --variants 30 --s : --seed
  offers osv-report --format j : json
  offers osv-report --format = c : csv
  offers osv-report '' : класс урок.осв КЛЮЧ.ОСВ Смесь.оСв
  offers osv-report --check у : урок.осв
  offers osv-report --answer '' : класс урок.осв КЛЮЧ.ОСВ Смесь.оСв
  offers osv-report --output з : заметки.txt
  offers osv-report --jobs '' :
  offers osv -- '' : класс урок.осв КЛЮЧ.ОСВ Смесь.оСв
  offers osv '' : класс урок.осв КЛЮЧ.ОСВ Смесь.оСв
  offers osv --h : --help
  offers osv урок.осв '' :
done

echo "$failures failures"
[[ $failures -eq 0 ]]
