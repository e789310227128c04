// Text colours that stay readable on whatever background the desktop's
// palette gives: contrast as the Web Content Accessibility Guidelines
// measure it.
#pragma once

#include <cstdint>

namespace osv {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// From 1 (the same luminance) to 21 (black on white).
double ContrastRatio(Rgb a, Rgb b);

// Body text needs 4.5 against its background to be read comfortably.
inline constexpr double kReadableContrast = 4.5;

// `wanted` itself when it stands out from `background` by `ratio`; else the
// colour of the same hue mixed with white or black, whichever gets there,
// just far enough to reach it (white or black at worst).
Rgb ReadableOn(Rgb wanted, Rgb background, double ratio = kReadableContrast);

}  // namespace osv
