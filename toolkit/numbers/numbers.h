// SPDX-License-Identifier: GPL-3.0-or-later
// Tolerant reading of numbers typed or stored as text, and the small text
// routines the whole program shares. Reading never refuses: what cannot be
// read even after cleaning is explained through the error display and read
// as 0.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace osv {

inline constexpr std::string_view kFloatCharacters = "0123456789-.,";
inline constexpr std::string_view kIntCharacters = "0123456789-";

// "," or "." as the system gives it, otherwise ",".
char EffectiveSeparator();

std::string CleanNumberText(std::string_view text, std::string_view allowed);

double TextToFloat(std::string_view text);
std::int64_t TextToInt(std::string_view text);

// Decimal text of TextToInt narrowed to its low 32 bits.
std::string NormalizeIntText(std::string_view text);
// The low 32 bits, as the entry numbers keep them.
inline std::int32_t Low32(std::int64_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }
// One to nine ASCII digits, leading zeros allowed: their value, which is what
// TextToInt reads from them, without a message. False for any other text.
bool PlainDigitsValue(std::string_view text, std::int32_t& value);

std::string PadLeft(std::string_view text, std::uint8_t width, char fill);
std::string IntToZeroPadded(std::int64_t value, std::uint8_t width);
std::string TextToZeroPadded(std::string_view text, std::uint8_t width);

// Field `index` (from 1; 0 is taken as 1) of the text split at `separator`.
std::string FieldOf(std::string_view text, std::uint8_t index, char separator);
// The same field as a view into `text`, for loops over large tables.
std::string_view FieldView(std::string_view text, std::uint8_t index, char separator);

// Of at least one value.
std::int32_t MaxOf(std::initializer_list<std::int32_t> values);
std::int32_t MinOf(std::initializer_list<std::int32_t> values);
bool IsOneOf(std::int32_t value, std::span<const std::int32_t> list);
inline bool IsOneOf(std::int32_t value, std::initializer_list<std::int32_t> list) {
  return IsOneOf(value, std::span<const std::int32_t>(list.begin(), list.size()));
}

// The explained messages, as the error display receives them. A text of
// more than 60 characters is quoted cut to them, with "…".
std::string FloatErrorMessage(std::string_view converted_text);
std::string IntErrorMessage(std::string_view converted_text);

}  // namespace osv
