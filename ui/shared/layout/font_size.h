// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <cstdint>

namespace gdx::ui {

// An editor font size in points as a fixed-point number with four decimal places, so that
// adding and taking away whole points never drifts.
class FontSize {
public:
    static constexpr std::int64_t Scale = 10000;
    // The smallest size "-" goes to: no font can be drawn at 0 points or below.
    static constexpr std::int64_t Smallest = 1 * Scale;

    static FontSize FromPoints(double points);
    FontSize Plus(int wholePoints) const;
    double Points() const { return double(units_) / Scale; }
    std::int64_t Units() const { return units_; }

private:
    explicit FontSize(std::int64_t units) : units_(units) {}
    std::int64_t units_;
};

// "Font Size ( 10)", "Font Size ( 9.75)": a space in front of the number (a minus sign for
// a negative one), "." as the decimal point whatever the locale, no trailing zeros.
QString FontSizeCaption(FontSize size);

}  // namespace gdx::ui
