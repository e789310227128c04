// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/numbers/number_context.h"

#include <cstdio>
#include <utility>

#include "toolkit/numbers/locale.h"

namespace osv {
namespace {

// Tracks which number context the calling thread uses and how many messages each context may still
// tell. UseNumbers swaps this pointer and restores it when destroyed, so such objects must nest
// and their contexts must outlive them. Numbers() falls back to a default context of the thread.
thread_local NumberContext* in_use = nullptr;

}  // namespace

NumberContext::NumberContext(std::string separator, ErrorDisplay display)
    : separator_(std::move(separator)), display_(std::move(display)) {}

NumberContext::NumberContext(Settings settings, ErrorDisplay display)
    : separator_(std::move(settings.separator)), display_(std::move(display)) {
  bound_.shown = settings.shown;
}

void NumberContext::Tell(const std::string& message) {
  // With `shown` at 3, the fourth message makes `withheld` 1 and is dropped. Kept messages count
  // as told too.
  if (bound_.told >= bound_.shown) {
    ++bound_.withheld;
    return;
  }
  ++bound_.told;
  if (display_)
    display_(message);
  else
    messages_.push_back(message);
}

ErrorDisplay NumberContext::SetDisplay(ErrorDisplay display) { return std::exchange(display_, std::move(display)); }

std::vector<std::string> NumberContext::TakeMessages() { return std::exchange(messages_, {}); }

void NumberContext::Absorb(NumberContext& other) {
  // Going through Tell applies this context's own bound: with 2 of 3 told, three absorbed messages
  // give one told and two withheld. The other's counts are zeroed, so absorbing it again adds
  // nothing.
  for (const std::string& message : other.TakeMessages()) Tell(message);
  bound_.withheld += std::exchange(other.bound_.withheld, 0);
  unwritable_ += std::exchange(other.unwritable_, 0);
}

UseNumbers::UseNumbers(NumberContext& context) : previous_(in_use) { in_use = &context; }

UseNumbers::~UseNumbers() { in_use = previous_; }

void WriteMessageToStandardError(const std::string& message) {
  std::string text;
  text.reserve(message.size());
  // The messages carry CR LF line breaks; a terminal wants plain LF.
  for (char c : message)
    if (c != '\r') text += c;
  std::fprintf(stderr, "%s\n", text.c_str());
}

NumberContext& Numbers() {
  if (in_use) return *in_use;
  thread_local NumberContext own(DecimalSeparatorOfLocale(NumericLocaleFromEnvironment()), WriteMessageToStandardError);
  return own;
}

// The separator is read before use_ replaces the context in use. The display is a function that
// does nothing because an empty one would make the context keep its messages.
QuietNumbers::QuietNumbers() : context_(Numbers().Separator(), [](const std::string&) {}), use_(context_) {}

}  // namespace osv
