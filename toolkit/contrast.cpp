#include "toolkit/contrast.h"

#include <algorithm>
#include <cmath>

namespace osv {
namespace {

double Linear(std::uint8_t channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(Rgb c) { return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b); }

// Mixing with white or black keeps the hue: every channel moves towards the
// same end by the same share of its way there.
Rgb Mix(Rgb c, Rgb end, double t) {
  auto channel = [t](std::uint8_t from, std::uint8_t to) {
    return static_cast<std::uint8_t>(std::lround(from + (to - from) * t));
  };
  return {channel(c.r, end.r), channel(c.g, end.g), channel(c.b, end.b)};
}

// The least share of the way to `end` that reaches the ratio; none when
// even `end` does not.
bool Towards(Rgb wanted, Rgb end, Rgb background, double ratio, Rgb& found) {
  if (ContrastRatio(end, background) < ratio) return false;
  double low = 0, high = 1;
  for (int step = 0; step < 20; ++step) {
    const double mid = (low + high) / 2;
    (ContrastRatio(Mix(wanted, end, mid), background) >= ratio ? high : low) = mid;
  }
  found = Mix(wanted, end, high);
  return true;
}

}  // namespace

double ContrastRatio(Rgb a, Rgb b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb ReadableOn(Rgb wanted, Rgb background, double ratio) {
  if (ContrastRatio(wanted, background) >= ratio) return wanted;
  const Rgb white{255, 255, 255}, black{0, 0, 0};
  Rgb lighter, darker;
  const bool light = Towards(wanted, white, background, ratio, lighter);
  const bool dark = Towards(wanted, black, background, ratio, darker);
  if (light && dark) {
    // The nearer of the two to the colour asked for.
    auto distance = [wanted](Rgb c) {
      return std::abs(c.r - wanted.r) + std::abs(c.g - wanted.g) + std::abs(c.b - wanted.b);
    };
    return distance(lighter) <= distance(darker) ? lighter : darker;
  }
  if (light) return lighter;
  if (dark) return darker;
  return ContrastRatio(white, background) >= ContrastRatio(black, background) ? white : black;
}

}  // namespace osv
