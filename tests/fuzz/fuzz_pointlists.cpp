// Both point-list builders with the caller's arrays exactly as large as
// required (the line's nLine vertices, 20000 slots per coordinate), guarded
// on both sides; spacings, factors and sides of every kind.
#include <memory>

#include "fuzz_input.h"
#include "ptlist/eqptlist.h"
#include "support/guarded.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const Guard g = in.ConsumeBool() ? Guard::After : Guard::Before;
    std::int32_t nLine = fuzzinput::anyInt(in, -2, 64);
    if (nLine > 5000) nLine = in.ConsumeIntegralInRange<std::int32_t>(0, 5000);  // the work bound
    // Slot 0 is read even without vertices.
    Guarded<PtXY> line(nLine > 0 ? static_cast<std::size_t>(nLine) : 1, g);
    const bool straight = in.ConsumeBool();
    for (std::size_t i = 0; i < line.size(); ++i)
        line[i] = straight ? PtXY{static_cast<double>(i) * 3, static_cast<double>(i) * 4} : fuzzinput::anyPoint(in);
    const double spacing = fuzzinput::anyDouble(in);
    const double factor = fuzzinput::anyDouble(in);
    const std::int32_t side = fuzzinput::anyInt(in, -1, 2);

    Guarded<double> x(20000, g), y(20000, g);
    Guarded<std::int32_t> n(1, g);
    glyphline::BuildEqPtListc(line.data(), nLine, x.data(), y.data(), spacing, n.data());
    if (n[0] < 1 || n[0] > 20001) __builtin_trap();

    auto st = std::make_unique<glyphline::ModuleState>();
    for (double &t : st->TurnAngBuf) t = fuzzinput::anyDouble(in);
    glyphline::BuildEqPtListv(*st, line.data(), nLine, x.data(), y.data(), spacing, n.data(), factor, side);
    if (n[0] < 1 || n[0] > 20001) __builtin_trap();
    return 0;
}
