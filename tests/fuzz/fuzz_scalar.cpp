// The exports over single values: intersection, rotation, great circle,
// angles, segment length. Output variables are guarded; LineInters must
// write its outputs only in the cases that produce a point.
#include <cmath>
#include <cstring>

#include "fuzz_input.h"
#include "plane/angle.h"
#include "plane/intersect.h"
#include "plane/rotate.h"
#include "sphere/greatcircle.h"
#include "support/guarded.h"

// Draws eight doubles of every kind and a mode, passes them through the single-value exports, and
// traps when a return code or an angle leaves its permitted range. Outputs sit in one-element
// guarded arrays, so a write beside them faults, and the sentinel shows whether LineInters wrote.
// The last two calls only have to return.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const Guard g = in.ConsumeBool() ? Guard::After : Guard::Before;
    double v[8];
    for (double &d : v) d = fuzzinput::anyDouble(in);
    const std::int32_t mode = fuzzinput::anyInt(in, -2, 3);

    Guarded<double> ox(1, g), oy(1, g);
    const double sentinel = -12345.678;
    ox[0] = sentinel;
    oy[0] = sentinel;
    const std::int32_t code = glyphline::LineInters(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], mode, ox.data(),
                                                    oy.data());
    if (code != 1 && (code < 1000 || code > 1004)) __builtin_trap();
    // Bits are compared, so a written NaN counts as a write.
    const bool written = std::memcmp(&ox[0], &sentinel, sizeof sentinel) != 0 ||
                         std::memcmp(&oy[0], &sentinel, sizeof sentinel) != 0;
    // Code 1000 may come with a point, when the lines cross off a segment, or without one, when a
    // segment is too short.
    if (written && code != 1 && code != 1000) __builtin_trap();

    Guarded<double> x(1, g), y(1, g);
    x[0] = v[0];
    y[0] = v[1];
    if (glyphline::RotateNode(x.data(), y.data(), v[2], v[3]) != 1) __builtin_trap();
    if (glyphline::sphGetpt(v[4], v[5], v[6], v[7], x.data(), y.data()) != 1) __builtin_trap();

    const double b = glyphline::getang(v[0], v[1]);
    if (!std::isnan(b) && (b < 0 || b > 360.0000000003)) __builtin_trap();
    const double f = glyphline::getang1(v[2], v[3]);
    if (!std::isnan(f) && (f < 0 || f > 180)) __builtin_trap();
    (void)glyphline::sphGetbrg(v[0], v[1], v[2], v[3]);
    (void)glyphline::GetSegLen(v[4], v[5], v[6], v[7], v[0]);
    return 0;
}
