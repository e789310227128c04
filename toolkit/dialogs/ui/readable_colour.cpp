// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/dialogs/ui/readable_colour.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include <QEvent>
#include <QLabel>

#include "toolkit/dialogs/ui/dialogs.h"

namespace osv::ui {
namespace {

// Keeps coloured text, tints and lines readable on the background the desktop's theme gives.
// Colours are judged by the WCAG contrast ratio, computed from relative luminance: ReadableOn
// shifts a colour's lightness and TintOn thins a tint until the ratio is met or the steps run out.
// ColourText and ColourRule apply ReadableOn to widgets through a PaletteFollower, which repeats
// the work when the palette changes.
double Luminance(const QColor& colour) {
  const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

// Applies a colour again whenever the palette of the widget changes: the
// desktop's theme may change while the windows live.
class PaletteFollower final : public QObject {
 public:
  PaletteFollower(QWidget* widget, std::function<void()> apply) : QObject(widget), apply_(std::move(apply)) {
    // Runs before the filter is installed, so a palette change made by this first call does not
    // come back here.
    apply_();
    widget->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) {
      // Setting the same colour again changes nothing, so this settles at once.
      apply_();
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  // May hold a bare pointer to the widget: this object is the widget's child and is deleted with
  // it.
  std::function<void()> apply_;
};

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  // The order of the colours does not matter. Equal ones give 1, black and white give 1.05 / 0.05
  // = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableOn(const QColor& wanted, const QColor& background, double ratio) {
  if (ContrastRatio(wanted, background) >= ratio) return wanted;
  // At a luminance near 0.18 white and black stand out about equally, at roughly 4.6 each, so a
  // darker background calls for a lighter colour and any other for a darker one.
  const bool dark = Luminance(background) < 0.18;
  float hue = 0, saturation = 0, lightness = 0;
  wanted.getHslF(&hue, &saturation, &lightness);
  QColor best = wanted;
  // Lightness 0.4 becomes 0.55 at step 5 on a dark background and 0.3 on a light one. Step 20
  // reaches white or black, which is returned even if the ratio is still not met.
  for (int step = 1; step <= 20; ++step) {
    const float l = dark ? lightness + (1 - lightness) * static_cast<float>(step) / 20
                         : lightness * (1 - static_cast<float>(step) / 20);
    best = QColor::fromHslF(hue, saturation, l);
    if (ContrastRatio(best, background) >= ratio) break;
  }
  return best;
}

QColor TintOn(const QColor& hue, const QColor& background, const QColor& text, double share) {
  const auto mixed = [&](double s) {
    return QColor::fromRgbF(static_cast<float>(background.redF() * (1 - s) + hue.redF() * s),
                            static_cast<float>(background.greenF() * (1 - s) + hue.greenF() * s),
                            static_cast<float>(background.blueF() * (1 - s) + hue.blueF() * s));
  };
  // The text read on the background to begin with keeps reading, or reads
  // no worse than there.
  const double needed = std::min(kReadableText, ContrastRatio(text, background));
  // A share of 0.2 is tried as 0.2, 0.16, 0.128 and so on; at 0.01 or below the tint is given up
  // for the plain background.
  for (; share > 0.01; share *= 0.8)
    if (ContrastRatio(text, mixed(share)) >= needed) return mixed(share);
  return background;
}

void ColourText(QLabel* label, const QColor& wanted) {
  static constexpr const char* kWanted = "osvWantedColour";
  // Read before the property is set below: a valid value means an earlier call already attached a
  // follower, which will pick up the new colour from the property.
  const bool followed = label->property(kWanted).isValid();
  label->setProperty(kWanted, wanted);
  const auto apply = [label] {
    QPalette palette = label->palette();
    const QColor colour = ReadableOn(label->property(kWanted).value<QColor>(), palette.color(label->backgroundRole()));
    // setPalette() sends a palette change that leads back here through the follower; stopping once
    // the colour is in place ends that loop.
    if (palette.color(QPalette::WindowText) == colour && palette.isBrushSet(QPalette::Active, QPalette::WindowText))
      return;
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
  };
  if (followed)
    apply();
  else
    new PaletteFollower(label, apply);
}

void ColourRule(QLabel* rule, const QColor& wanted) {
  new PaletteFollower(rule, [rule, wanted] {
    // The line is seen against its parent, so the parent's palette decides; a rule without a
    // parent uses its own.
    const QWidget* window = rule->parentWidget() ? rule->parentWidget() : rule;
    DrawFrame(rule, ReadableOn(wanted, window->palette().color(QPalette::Window), kVisibleLine));
  });
}

}  // namespace osv::ui
