// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/startup/command_line.h"

#include <cstring>
#include <utility>

namespace osv {
namespace {

std::string BeforeEquals(std::string_view word) { return std::string(word.substr(0, word.find('='))); }

}  // namespace

OptionReader::OptionReader(std::string program, int argc, char** argv, const std::string& shorts, const option* longs,
                           std::function<std::string(std::string_view)> show)
    : program_(std::move(program)),
      argc_(argc),
      argv_(argv),
      shorts_(":" + shorts),
      longs_(longs),
      show_(std::move(show)) {
  opterr = 0;
  optind = 0;  // a full start: a second reading in one process begins afresh
}

int OptionReader::Next() {
  int long_index = -1;
  const int opt = getopt_long(argc_, argv_, shorts_.c_str(), longs_, &long_index);
  value_ = optarg;
  if (opt == -1) return -1;
  if (opt == ':') {
    error_ = "у параметра " + show_(BeforeEquals(argv_[optind - 1])) + " нет значения";
    return 0;
  }
  if (opt == '?') {
    error_ = Unknown();
    return 0;
  }
  if (long_index < 0) {
    typed_ = std::string("-") + static_cast<char>(opt);
  } else {
    // A value of a word of its own is the word before optind, and the option the one before it.
    const char* word = optarg && optarg == argv_[optind - 1] && optind >= 2 ? argv_[optind - 2] : argv_[optind - 1];
    typed_ = BeforeEquals(word);
  }
  return opt;
}

std::string OptionReader::BadValue(std::string_view reason) const {
  return "у параметра " + show_(typed_) + " недопустимое значение «" + show_(value_ ? value_ : "") +
         "»: " + std::string(reason);
}

std::vector<std::string> OptionReader::Operands() const { return {argv_ + optind, argv_ + argc_}; }

// The long option `word` ("--o", "--colour=red") starts more than one of ours.
std::string OptionReader::Ambiguity(std::string_view word) const {
  const std::string name = BeforeEquals(word.substr(2));
  std::string matches;
  int n = 0;
  for (const option* o = longs_; o->name; ++o)
    if (std::string_view(o->name).starts_with(name)) matches += (n++ ? ", --" : "--") + std::string(o->name);
  return n > 1 ? matches : std::string();
}

// getopt_long found no such option. A long one is the word before optind; a
// short one is a letter inside a word of letters, which is that word when
// the letter ended it and the next word otherwise (getopt moves optind on
// only past a word's last letter).
std::string OptionReader::Unknown() const {
  const bool long_word = optind >= 1 && std::strncmp(argv_[optind - 1], "--", 2) == 0;
  for (const option* o = longs_; o->name && long_word; ++o)
    if (o->val == optopt && optopt != 0)
      return "у параметра " + show_(BeforeEquals(argv_[optind - 1])) + " не бывает значения";
  if (optopt == 0) {
    const std::string word = argv_[optind - 1];
    const std::string name = show_(BeforeEquals(word));
    if (const std::string matches = Ambiguity(word); !matches.empty())
      return "параметр " + name + " неоднозначен: " + matches;
    return "неизвестный параметр " + name;
  }
  const auto letter = static_cast<char>(optopt);
  auto ends_with_letter = [letter](const char* w) {
    const std::size_t n = std::strlen(w);
    return n >= 2 && w[0] == '-' && w[1] != '-' && w[n - 1] == letter;
  };
  const std::string word = optind - 1 >= 1 && ends_with_letter(argv_[optind - 1]) ? argv_[optind - 1]
                           : optind < argc_                                       ? argv_[optind]
                                                                                  : std::string(1, letter);
  const std::string shown = show_(word);
  const bool latin = static_cast<unsigned char>(letter) < 0x80;
  if (word.size() == 2 && latin) return "неизвестный параметр " + shown;
  const std::string text = latin ? "неизвестный параметр " + show_(std::string(1, '-') + letter) + " в «" + shown + "»"
                                 : "неизвестный параметр «" + shown + "»";
  return text + " (файл, чье имя начинается с «-», пишут после «--»: " + program_ + " -- " + shown + ")";
}

std::string HelpHint(std::string_view program) {
  return "По команде «" + std::string(program) + " --help» можно получить дополнительную информацию.";
}

}  // namespace osv
