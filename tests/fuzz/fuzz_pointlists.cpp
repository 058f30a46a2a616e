// Both point-list builders with the caller's arrays exactly as large as
// required (the line's nLine vertices, 20000 slots per coordinate), guarded
// on both sides; spacings, factors and sides of every kind.
#include <algorithm>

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
    // A spacing of zero or less, or a tiny one, runs into the 20000-point cap:
    // three passes of 20000 steps that take the same path every time. Such
    // spacings (and NaN and infinities) are drawn in one case of four; the
    // others draw an ordinary positive spacing, for which long lines still
    // reach the cap.
    const double spacing = in.ConsumeIntegralInRange<int>(0, 3) == 0
                               ? fuzzinput::anyDouble(in)
                               : in.ConsumeFloatingPointInRange<double>(0.01, 100.0);
    const double factor = fuzzinput::anyDouble(in);
    const std::int32_t side = fuzzinput::anyInt(in, -1, 2);
    std::int32_t nLine = fuzzinput::anyInt(in, -2, 64);
    if (nLine > 5000) nLine = in.ConsumeIntegralInRange<std::int32_t>(0, 5000);  // the work bound
    // Slot 0 is read even without vertices.
    Guarded<PtXY> line(nLine > 0 ? static_cast<std::size_t>(nLine) : 1, g);
    const bool straight = in.ConsumeBool();
    for (std::size_t i = 0; i < line.size(); ++i)
        line[i] = straight ? PtXY{static_cast<double>(i) * 3, static_cast<double>(i) * 4} : fuzzinput::anyPoint(in);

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
