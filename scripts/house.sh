#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The house at a glance, for the work tree or any revision:
#
#   scripts/house.sh            the work tree (tracked and new files)
#   scripts/house.sh REV        a revision, read with git archive into a
#                               scratch folder (e.g. 65acc95, main, HEAD~3)
#   scripts/house.sh --check    the same, failing if an include is against
#                               the house or an engine file includes Qt
#
# It prints the lines of the C and C++ sources (.cpp .h .c) per folder, the
# ten largest of them, the ten longest functions and the include arrows
# between folders, flagging every arrow that points up and every engine
# file that includes Qt.
#
# Functions are found by reading the sources, not by compiling them, so
# that any revision is read in a second: a definition is a statement that
# ends in "{" after a closing parenthesis (a function, a constructor, an
# operator, a TEST/TEST_F/TEST_P, a member function in its class), outside
# any other function; comments, strings and characters are left out, and
# its body runs to the brace that closes it. Its length is counted as
# clang-tidy's readability-function-size counts it: the line of the closing
# brace less the line of the opening one (clang-tidy leaves out the bodies
# of TEST macros; this count has them). A lambda is part of the function it
# stands in; code switched by #if inside a function can mislead the count.
#
# The house, from the bottom up: toolkit/, workbook/, accounts/, sheet/,
# then app/ and report/ beside each other; the programs (main.cpp,
# osv-report.cpp) above them, and tests/, bench/ and fuzz/ above all. A
# folder's engine half may include its own folder and the engine halves of
# the folders below; its ui/ half (app/ is all windows) its own engine half
# and any folder below. No engine file includes Qt.
#
# toolkit/ is a folder per concern, each with its engine half, its ui/ half
# and its internal/ parts, and they too stand one above another: the engine
# halves text/, files/, startup/, numbers/, work/, print/, dialogs/, then the
# ui halves text/ui/, dialogs/ui/, startup/ui/, print/ui/, grids/ui/. An
# arrow between two of them points down that order; a new folder of
# toolkit/ takes its place in toolkit_order below.
set -euo pipefail

cd "$(dirname "$0")/.."
check=0
rev=
for argument in "$@"; do
  case $argument in
    -h | --help)
      sed -n '3,10p' "$0" | sed 's/^# \{0,1\}//'
      exit 0
      ;;
    --check) check=1 ;;
    *) rev=$argument ;;
  esac
done

if [[ -n $rev ]]; then
  commit=$(git rev-parse --verify --quiet "$rev^{commit}") || {
    echo "house.sh: no revision $rev" >&2
    exit 2
  }
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  git archive --format=tar "$commit" | tar -x -C "$scratch"
  title="$rev: $(git log -1 --format='%h %ad %<(72,trunc)%s' --date=short "$commit")"
  cd "$scratch"
  files=$(find . -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) | sed 's|^\./||' | LC_ALL=C sort)
else
  title="the work tree, on $(git log -1 --format='%h %ad %<(72,trunc)%s' --date=short HEAD)"
  [[ -z $(git status --porcelain) ]] || title="$title, with changes"
  files=$(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' '*.c' | LC_ALL=C sort -u |
    while IFS= read -r f; do if [[ -f $f ]]; then printf '%s\n' "$f"; fi; done)
fi

echo "The house at $title"
# The list of files comes first, so that includes can be resolved.
{
  printf '%s\n' "$files"
  echo "//end-of-list"
} | LC_ALL=C awk -v check="$check" '
function dir_of(path) { return path ~ /\// ? substr(path, 1, match(path, /\/[^\/]*$/) - 1) : "" }
function top_of(path) { return path ~ /\// ? substr(path, 1, index(path, "/") - 1) : "(top)" }
function is_ui(path) { return path ~ /(^|\/)ui\// || top_of(path) == "app" }
function rank_of(top) {
  if (top in rank) return rank[top]
  return 6
}
# The folder an arrow starts or ends at: the top folder, each folder of
# toolkit/ (internal/ is part of its parent), and a ui/ half apart.
function node_of(path,    top, rest, second) {
  top = top_of(path)
  if (top == "(top)") return top
  if (top == "toolkit") {
    rest = substr(dir_of(path), length(top) + 2)
    second = rest == "" ? "" : (rest ~ /\// ? substr(rest, 1, index(rest, "/") - 1) : rest)
    if (second != "" && second != "internal" && second != "ui") top = top "/" second
  }
  if (is_ui(path) && top != "app") top = top "/ui"
  return top
}
function normalised(path,    n, parts, out, i, k, kept) {
  n = split(path, parts, "/")
  k = 0
  for (i = 1; i <= n; i++) {
    if (parts[i] == "." || parts[i] == "") continue
    if (parts[i] == ".." && k > 0) { k--; continue }
    kept[++k] = parts[i]
  }
  out = ""
  for (i = 1; i <= k; i++) out = out (i > 1 ? "/" : "") kept[i]
  return out
}
function count(s, ch,    n, i) {
  n = 0
  while ((i = index(s, ch)) > 0) { n++; s = substr(s, i + 1) }
  return n
}
# Why an arrow between two folders of toolkit/ is against the house, or "".
function toolkit_why(from, to) {
  if (!(from in toolkit_order) || !(to in toolkit_order)) return "UNPLACED (not in toolkit_order)"
  return toolkit_order[to] > toolkit_order[from] ? "UP" : ""
}
function order_of(top) { return (top in order) ? order[top] : 20 }
function trim(s) { sub(/^[ \t]+/, "", s); sub(/[ \t]+$/, "", s); return s }

# The code of a line without comments and without the text of strings and
# characters; block comments and raw strings carry over to the next line.
function code_of(line,    out, i, n, c, j, before) {
  if (!in_block && !in_raw && line !~ /["\047\/]/) return line
  out = ""; n = length(line); i = 1
  while (i <= n) {
    if (in_block) {
      j = index(substr(line, i), "*/")
      if (j == 0) return out
      i += j + 1; in_block = 0; continue
    }
    if (in_raw) {
      j = index(substr(line, i), ")" raw_end "\"")
      if (j == 0) return out
      i += j + length(raw_end) + 1; in_raw = 0; out = out "\"\""; continue
    }
    c = substr(line, i, 1)
    if (c == "/" && substr(line, i + 1, 1) == "/") return out
    if (c == "/" && substr(line, i + 1, 1) == "*") { in_block = 1; i += 2; continue }
    if (c == "\"") {
      before = substr(line, 1, i - 1)
      if (before ~ /(^|[^A-Za-z0-9_])(u8|u|U|L)?R$/) {
        j = index(substr(line, i + 1), "(")
        raw_end = substr(line, i + 1, j - 1)
        in_raw = 1; i += j + 1; continue
      }
      for (i++; i <= n; i++) {
        c = substr(line, i, 1)
        if (c == "\\") { i++; continue }
        if (c == "\"") break
      }
      i++; out = out "\"\""; continue
    }
    if (c == "\047") {
      # A digit separator (1\04700\047000) is no character.
      if (i > 1 && substr(line, i - 1, 1) ~ /[0-9]/ && substr(line, i + 1, 1) ~ /[0-9A-Fa-f]/) { i++; continue }
      for (i++; i <= n; i++) {
        c = substr(line, i, 1)
        if (c == "\\") { i++; continue }
        if (c == "\047") break
      }
      i++; out = out "\047\047"; continue
    }
    out = out c; i++
  }
  return out
}

# The name a statement ending in "{" defines, or "" if it defines no function.
function function_name(h,    depth, i, c, pre, name, macro) {
  h = trim(h)
  if (h !~ /\)[^()]*\{$/) return ""
  if (h ~ /^template[ \t]*</) {
    depth = 0
    for (i = index(h, "<"); i <= length(h); i++) {
      c = substr(h, i, 1)
      if (c == "<") depth++
      else if (c == ">" && --depth == 0) break
    }
    h = trim(substr(h, i + 1))
  }
  if (h ~ /^(if|for|while|switch|else|do|try|catch|namespace|class|struct|union|enum|return|case|extern)([^A-Za-z0-9_]|$)/) return ""
  pre = substr(h, 1, index(h, "(") - 1)
  if (pre ~ /operator/) {
    name = substr(pre, match(pre, /operator/))
    return name == "operator" ? "operator()" : name
  }
  if (pre ~ /[=.\[\]]|->/ || trim(pre) == "") return ""
  name = pre
  sub(/^.*[ \t*&]/, "", name)
  if (name ~ /^[A-Z][A-Z0-9_]*$/) {
    if (name !~ /^(TYPED_)?TEST(_F|_P)?$/) return ""
    macro = substr(h, index(h, name))
    return substr(macro, 1, index(macro, ")"))
  }
  return name
}

function end_of_file() {
  if (FILENAME_LAST == "") return
  file_lines[FILENAME_LAST] = last_fnr
}

BEGIN {
  rank["toolkit"] = 0; rank["workbook"] = 1; rank["accounts"] = 2; rank["sheet"] = 3
  rank["app"] = 4; rank["report"] = 4; rank["(top)"] = 5
  # Files straight in toolkit/ and toolkit/ui/ (as it stood before its
  # folders) come below the folders of their half.
  n = split(". text files startup numbers work print dialogs ui text/ui dialogs/ui startup/ui print/ui grids/ui",
            concern, " ")
  for (i = 1; i <= n; i++) toolkit_order[concern[i] == "." ? "toolkit" : "toolkit/" concern[i]] = i
  listing = 1
}
listing {
  if ($0 == "//end-of-list") {
    listing = 0
    for (f in exists) ARGV[ARGC++] = f
    next
  }
  if ($0 != "") exists[$0] = 1
  next
}
FNR == 1 {
  end_of_file()
  FILENAME_LAST = FILENAME
  in_block = in_raw = in_function = continued = 0
  statement = ""
}
{
  last_fnr = FNR
  line = $0
  if (line ~ /^[ \t]*#[ \t]*include[ \t]*"/) {
    target = line
    sub(/^[ \t]*#[ \t]*include[ \t]*"/, "", target)
    sub(/".*$/, "", target)
    if (!(target in exists)) target = normalised(dir_of(FILENAME) "/" target)
    if (target in exists) {
      from = node_of(FILENAME); to = node_of(target)
      if (from != to) {
        arrow = from " -> " to
        arrows[arrow]++
        from_rank = rank_of(top_of(FILENAME)); to_rank = rank_of(top_of(target))
        why = ""
        if (from_rank < 6) {
          if (to_rank > from_rank) why = "UP"
          else if (to_rank == from_rank && top_of(FILENAME) != top_of(target)) why = "ACROSS"
          else if (from_rank < 5 && !is_ui(FILENAME) && is_ui(target)) why = "UP (engine to ui)"
          else if (from_rank == 0 && to_rank == 0) why = toolkit_why(from, to)
        }
        if (why != "") {
          flagged[arrow] = why
          if (++examples[arrow] <= 5) example[arrow, examples[arrow]] = FILENAME ":" FNR " includes " target
        }
      }
    }
  } else if (line ~ /^[ \t]*#[ \t]*include[ \t]*<(Q|qt|q[a-z]+\.h>)/ && rank_of(top_of(FILENAME)) < 5 && !is_ui(FILENAME)) {
    qt[++qts] = FILENAME ":" FNR ": " trim(line)
  }

  code = code_of(line)
  if (in_function) {
    depth += count(code, "{") - count(code, "}")
    if (depth <= 0) {
      in_function = 0
      function_lines[++function_count] = FNR - open_line
      function_at[function_count] = FILENAME ":" start_line
      function_names[function_count] = name
    }
    next
  }
  if (continued) { continued = code ~ /\\$/; next }
  if (code ~ /^[ \t]*#/) { continued = code ~ /\\$/; statement = ""; next }
  code = trim(code)
  if (code == "") next
  if (statement == "") start_line = FNR
  statement = statement " " code
  if (code ~ /\{$/) {
    name = function_name(statement)
    if (name != "") {
      in_function = 1
      open_line = FNR
      depth = count(code, "{") - count(code, "}")
    }
    statement = ""
  } else if (code ~ /[;}:]$/) {
    statement = ""
  }
}
END {
  end_of_file()
  order["toolkit"] = 1; order["workbook"] = 2; order["accounts"] = 3; order["sheet"] = 4; order["app"] = 5
  order["report"] = 6; order["(top)"] = 7; order["tests"] = 8; order["bench"] = 9; order["fuzz"] = 10
  for (f in file_lines) {
    n = file_lines[f]
    total += n; total_files++
    top = top_of(f)
    lines[top] += n; files[top]++
    for (d = dir_of(f); d ~ /\//; d = dir_of(d)) { lines[d] += n; files[d]++ }
  }

  print ""
  print "Lines per folder (C and C++ sources, each folder with its subfolders)"
  sorter = "sort -t \"\t\" -k1,1n -k2,2 | cut -f3-"
  for (d in lines) {
    top = top_of(d "/x")
    label = sprintf("%" (2 + 2 * count(d, "/")) "s%s", "", d (d == "(top)" ? "" : "/"))
    printf "%d\t%s\t%-30s %4d files %7d lines\n", order_of(top), d, label, files[d], lines[d] | sorter
  }
  close(sorter)
  printf "  %-28s %4d files %7d lines\n", "all", total_files, total

  print ""
  print "The ten largest source files (lines)"
  sorter = "sort -t \"\t\" -k1,1nr -k2,2 | head -10 | cut -f3-"
  for (f in file_lines) printf "%d\t%s\t  %7d  %s\n", file_lines[f], f, file_lines[f], f | sorter
  close(sorter)

  print ""
  over = 0
  for (i = 1; i <= function_count; i++) if (function_lines[i] > 80) over++
  printf "The ten longest functions (lines from the opening brace to the closing one; %d functions, %d over 80)\n",
         function_count, over
  for (i = 1; i <= function_count; i++)
    printf "%d\t%s\t  %7d  %s  %s\n", function_lines[i], function_at[i], function_lines[i], function_at[i],
           function_names[i] | sorter
  close(sorter)

  print ""
  print "Include arrows between folders (from -> to: includes)"
  sorter = "sort -t \"\t\" -k1,1n -k2,2 -k3,3n -k4,4 | cut -f5-"
  for (a in arrows) {
    from = substr(a, 1, index(a, " -> ") - 1)
    to = substr(a, index(a, " -> ") + 4)
    printf "%d\t%s\t%d\t%s\t  %-36s %5d%s\n", order_of(top_of(from "/x")), from, order_of(top_of(to "/x")), to, a,
           arrows[a], (a in flagged) ? "   " flagged[a] : "" | sorter
  }
  close(sorter)
  ups = 0
  for (a in flagged) {
    if (!ups++) { print ""; print "Arrows against the house" }
    print "  " a ":"
    for (i = 1; i <= examples[a] && i <= 5; i++) print "    " example[a, i]
    if (examples[a] > 5) print "    and " (examples[a] - 5) " more"
  }
  if (!ups) print "  no arrow points up"

  print ""
  if (qts) {
    print "Engine files that include Qt"
    for (i = 1; i <= qts; i++) print "  " qt[i]
  } else {
    print "No engine file includes Qt"
  }
  exit check && (ups || qts)
}
' -
