// Both point-list builders with the caller's arrays exactly as large as
// required (the line's nLine vertices, 20000 slots per coordinate), guarded
// on both sides; spacings, factors and sides of every kind.
#include <algorithm>
#include <cmath>
#include <limits>

#include "fuzz_input.h"
#include "ptlist/eqptlist.h"
#include "support/guarded.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const Guard g = in.ConsumeBool() ? Guard::After : Guard::Before;
    // The scalars come first: drawn after the vertices, they were 0.0 in
    // every input whose vertices used up its bytes, so most cases ran the
    // zero spacing into the 20000-point cap, three passes of it each.
    //
    // A spacing of zero or less, or one tiny beside the line (as most are
    // beside a line of random doubles), runs into the 20000-point cap: three
    // passes of 20000 steps that take the same path every time. Such
    // spacings are drawn in one case of sixteen (a cap case costs as much as
    // thirty others), from every kind of double; the other cases divide the
    // line into up to 500 spacings, so that they explore the walk rather
    // than the cap.
    const bool anySpacing = in.ConsumeIntegralInRange<int>(0, 15) == 0;
    const double drawnSpacing = fuzzinput::anyDouble(in);
    const int parts = in.ConsumeIntegralInRange<int>(1, 500);
    const double factor = fuzzinput::anyDouble(in);
    const std::int32_t side = fuzzinput::anyInt(in, -1, 2);
    std::int32_t nLine = fuzzinput::anyInt(in, -2, 64);
    if (nLine > 5000) nLine = in.ConsumeIntegralInRange<std::int32_t>(0, 5000);  // the work bound
    // Slot 0 is read even without vertices.
    Guarded<PtXY> line(nLine > 0 ? static_cast<std::size_t>(nLine) : 1, g);
    const bool straight = in.ConsumeBool();
    for (std::size_t i = 0; i < line.size(); ++i)
        line[i] = straight ? PtXY{static_cast<double>(i) * 3, static_cast<double>(i) * 4} : fuzzinput::anyPoint(in);
    double length = 0;
    for (std::size_t i = 1; i < line.size(); ++i)
        length += std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y);
    // A line of infinite or NaN length reaches the cap with every finite
    // spacing; outside the one case in sixteen it gets an infinite spacing,
    // which places no point (only its first and last vertices).
    const bool finite = length > 0 && length < std::numeric_limits<double>::infinity();
    const double spacing = anySpacing ? drawnSpacing
                           : finite   ? length / parts
                                      : std::numeric_limits<double>::infinity();

    Guarded<double> x(20000, g), y(20000, g);
    Guarded<std::int32_t> n(1, g);
    glyphline::BuildEqPtListc(line.data(), nLine, x.data(), y.data(), spacing, n.data());
    if (n[0] < 1 || n[0] > 20001) __builtin_trap();

    // Whatever earlier calls left in the turn buffer, as drawn from the
    // input; once the input is used up every further draw would be 0.0. The
    // 160 kB state is kept for the whole run rather than allocated (and its
    // pages faulted in) for every case.
    static auto *st = new glyphline::ModuleState;
    std::size_t filled = 0;
    for (; filled < glyphline::kTurnAngSlots && in.remaining_bytes() > 0; ++filled)
        st->TurnAngBuf[filled] = fuzzinput::anyDouble(in);
    std::fill(st->TurnAngBuf + filled, st->TurnAngBuf + glyphline::kTurnAngSlots, 0.0);
    glyphline::BuildEqPtListv(*st, line.data(), nLine, x.data(), y.data(), spacing, n.data(), factor, side);
    if (n[0] < 1 || n[0] > 20001) __builtin_trap();
    return 0;
}
