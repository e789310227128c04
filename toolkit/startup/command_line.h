// SPDX-License-Identifier: GPL-3.0-or-later
// Command lines read the way GNU tools read theirs, through glibc's
// getopt_long: options before and after the operands, "--" ending them, a
// long option shortened to any start it alone has, "--name=value" and
// "--name value". What is said about them names each option as the user
// typed it.
#pragma once

#include <getopt.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace osv {

class OptionReader {
 public:
  // `shorts`: the option letters, as getopt takes them ("h"); `longs` ends
  // with an entry of zeros, and the `val` of each is above any letter's
  // code or below 'A'. `show` writes a word of the user's into a message
  // (so that no control character in it reaches the terminal).
  OptionReader(std::string program, int argc, char** argv, const std::string& shorts, const option* longs,
               std::function<std::string(std::string_view)> show);

  // The next option: its letter, or its long option's `val`; -1 when none is
  // left (the operands are then Operands()); 0 when the command line is
  // wrong, and Error() says how.
  int Next();
  // The value of the option Next() gave; nullptr for one that takes none.
  const char* Value() const { return value_; }
  // That option as typed: "--dec" of "--dec ab" and "--dec=ab", "-h".
  const std::string& Typed() const { return typed_; }
  // What is wrong with its value: "у параметра --dec недопустимое значение «ab»: " and the reason.
  std::string BadValue(std::string_view reason) const;
  const std::string& Error() const { return error_; }
  std::vector<std::string> Operands() const;

 private:
  std::string Unknown() const;
  std::string Ambiguity(std::string_view word) const;

  std::string program_;
  int argc_;
  char** argv_;
  std::string shorts_;
  const option* longs_;
  std::function<std::string(std::string_view)> show_;
  const char* value_ = nullptr;
  std::string typed_;
  std::string error_;
};

// The line after a usage error, as GNU tools write theirs in Russian.
std::string HelpHint(std::string_view program);

}  // namespace osv
