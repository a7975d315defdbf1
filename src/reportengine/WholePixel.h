#pragma once
// Rounding to a whole device pixel, as std::round does it (halves away from
// zero, the sign kept), worked out inline: the library call costs more than
// the rest of placing a glyph, and every glyph and rule is placed on a whole
// device pixel.
#include <cmath>

namespace reportengine {

inline double wholePixel(double x)
{
    if (!(std::fabs(x) < 4.5e15)) // beyond any page, or not a number
        return std::round(x);
    double whole = static_cast<double>(static_cast<long long>(x)); // towards zero, exact
    const double rest = x - whole; // exact
    if (rest >= 0.5)
        whole += 1.0;
    else if (rest <= -0.5)
        whole -= 1.0;
    return std::copysign(whole, x);
}

} // namespace reportengine
