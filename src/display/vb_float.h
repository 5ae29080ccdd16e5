#pragma once
// Single-precision division that raises the system's run-time errors:
// dividing by zero is error 11, zero by zero error 6, and a result beyond
// the single range error 6, where the drawing procedures rely on them to
// stop rather than draw a curve at an infinite or undefined place.
#include "platform/error_box.h"

#include <cmath>

namespace display {

inline float div_sng(float a, float b)
{
    if (b == 0.0f) {
        if (a == 0.0f)
            throw platform::RuntimeError(6, QStringLiteral("Overflow"));
        throw platform::RuntimeError(11, QStringLiteral("Division by zero"));
    }
    const float r = a / b;
    if (std::isinf(r) || std::isnan(r))
        throw platform::RuntimeError(6, QStringLiteral("Overflow"));
    return r;
}

// A single result of a product or sum, checked for the single range.
inline float sng(double v)
{
    const float r = float(v);
    if (std::isinf(r) || std::isnan(r))
        throw platform::RuntimeError(6, QStringLiteral("Overflow"));
    return r;
}

} // namespace display
