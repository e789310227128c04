// SPDX-License-Identifier: GPL-3.0-or-later
// Variants of a teacher's key for a class: the key's amounts times a factor
// of each variant's own, in whole roubles, every relation of the key kept,
// and the student's exercise of each (the journal without its accounts).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "workbook/tables.h"

namespace osv {

// Factors in hundredths: 0,50 to 2,00, never 1,00 (the key itself).
inline constexpr int kLowestFactor = 50;
inline constexpr int kHighestFactor = 200;
inline constexpr std::size_t kMostVariants = kHighestFactor - kLowestFactor;

// `count` different factors from the seed, the same ones for the same seed
// and key. Factors that scale every amount of the key to whole roubles
// exactly come first, so that a key of round amounts keeps every figure
// exact (the sheet's closings of zero among them); others only when there
// are too few of those. Empty when `count` exceeds kMostVariants.
std::vector<int> ChooseFactors(const Document& key, std::size_t count, std::uint64_t seed);

// The key with every amount times factor / 100, in whole roubles: each
// remainder of table 2 rounded on its own, table 1's rows of table 2's
// accounts derived from them again, the other rows of table 1 rounded with
// the sides kept equal when the key's are (and unequal when they are not),
// and each entry's partial amounts rounded so that they sum to its total
// rounded. Texts, accounts and entry numbers stay as they are.
Document ScaledVariant(const Document& key, int factor);

// The student's exercise: the variant with the journal's debit and credit left empty.
Document ExerciseOf(const Document& variant);

// "1,15": a factor in hundredths, with the decimal separator in use.
std::string FactorText(int factor);

// Variant `number` of `count`, "вариант-01" (two digits or as many as
// `count` takes), and its files "вариант-01-ключ.осв" and "вариант-01.осв".
std::string VariantLabel(std::size_t number, std::size_t count);
std::string VariantKeyFileName(std::size_t number, std::size_t count);
std::string VariantExerciseFileName(std::size_t number, std::size_t count);
std::string VariantListFileName();

}  // namespace osv
