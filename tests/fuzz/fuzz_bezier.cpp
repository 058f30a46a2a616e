// Contour-buffer sequences and Bezier sampling: every array exactly as large
// as the caller must make it, guarded on both sides; the sampler must agree
// bit for bit with the step-by-step one.
#include <algorithm>
#include <array>
#include <iterator>
#include <cstring>
#include <memory>
#include <vector>

#include "curve/bezier.h"
#include "curve/bezier_reference.h"
#include "fuzz_input.h"
#include "ptlist/contour.h"
#include "support/guarded.h"

namespace {

// The most work one case may ask for: (N + 1) * ncp weight evaluations.
// Each costs two calls to pow in the sampler and two more in the
// step-by-step form, over half of the harness's time; 8000 still admits
// every kind of case (171 and more control points, thousands of steps on a
// few, runs into the end of the turn buffer through a high start count)
// at half as many inputs a second again as 20000 allowed.
constexpr std::int64_t kMaxWork = 8000;

// The step-by-step sampler's factorials, each formed once by its own
// recursion. Recomputing a recursion up to 170 deep for each of the three
// factorials of every weight took three quarters of the harness's time; the
// values, and every other operation of the step-by-step sampler, are the same.
double onceFactorial(std::int32_t n)
{
    static const auto table = [] {
        std::array<double, 171> t{};
        for (std::int32_t i = 0; i <= 170; ++i) t[static_cast<std::size_t>(i)] = reference::bezFactorial(i);
        return t;
    }();
    if (n < 0 || n > 170) return reference::bezFactorial(n);  // no recursion there
    return table[static_cast<std::size_t>(n)];
}

// The library's state between calls, and the step-by-step sampler's copy of
// it: 160 kB each, so they are kept for the whole run instead of being
// allocated (and their pages faulted in afresh) for every case.
glyphline::ModuleState &libraryState()
{
    static auto *st = new glyphline::ModuleState;
    return *st;
}

glyphline::ModuleState &referenceState()
{
    static auto *st = new glyphline::ModuleState;
    return *st;
}

bool sameTurns(const glyphline::ModuleState &a, const glyphline::ModuleState &b)
{
    if (std::memcmp(a.TurnAngBuf, b.TurnAngBuf, sizeof a.TurnAngBuf) == 0) return true;
    for (int i = 0; i < glyphline::kTurnAngSlots; ++i)
        if (!fuzzinput::sameValue(a.TurnAngBuf[i], b.TurnAngBuf[i])) return false;
    return true;
}

void contourStep(FuzzedDataProvider &in, glyphline::ModuleState &st)
{
    const Guard g = in.ConsumeBool() ? Guard::After : Guard::Before;
    if (in.ConsumeBool()) {
        const std::int32_t n = fuzzinput::anyInt(in, -3, 40);
        // AddContc writes slot n and reads slot n - 1: n + 1 slots.
        Guarded<PtXY> cont(n >= 0 && n < 64 ? static_cast<std::size_t>(n) + 1 : 0, g);
        Guarded<std::int32_t> count(1, g);
        count[0] = n;
        if (n >= 64) return;  // no such buffer to hand in
        ::glyphline::AddContc(st, cont.data(), count.data(), fuzzinput::anyDouble(in), fuzzinput::anyDouble(in));
    } else {
        const std::int32_t c = fuzzinput::anyInt(in, -3, 40);
        const std::int32_t nPrev = fuzzinput::anyInt(in, -3, 40);
        if (c > 64 || nPrev > 64) {
            // Only the counters can be exercised without the memory.
            if (!(c > 0 && st.ContVertexCount >= c)) {
                std::int32_t carry = c;
                glyphline::InitContc(st, nullptr, &carry, nullptr, nPrev);
            }
            return;
        }
        Guarded<PtXY> cont(c > 0 ? static_cast<std::size_t>(c) : 0, g);
        Guarded<PtXY> prev(nPrev > 0 ? static_cast<std::size_t>(nPrev) : 0, g);
        Guarded<std::int32_t> carry(1, g);
        carry[0] = c;
        glyphline::InitContc(st, cont.data(), carry.data(), prev.data(), nPrev);
    }
}

void bezierStep(FuzzedDataProvider &in, glyphline::ModuleState &st)
{
    const Guard g = in.ConsumeBool() ? Guard::After : Guard::Before;
    const std::int32_t wpt = fuzzinput::anyInt(in, -2, 300);
    const std::int32_t ncp = fuzzinput::anyInt(in, -1, 200);
    std::int32_t start = in.ConsumeBool() ? 0 : fuzzinput::anyInt(in, -2, 300);
    if (in.ConsumeIntegralInRange<int>(0, 20) == 0) start = 19990;  // near the turn buffer's end

    const std::int64_t steps = static_cast<std::int64_t>(wpt) + st.cpinit;
    const bool accepted = ncp >= 2 && wpt >= 1 && steps >= 0 && steps <= INT_MAX && start >= 0;
    if (accepted && (steps + 1) * ncp > kMaxWork) return;
    if (ncp > 4096 || start > 30000) return;

    std::size_t room = 0;
    if (accepted) {
        room = static_cast<std::size_t>(start + steps + 2);
        if (start == 0 && room < 100) room = 100;
    }
    Guarded<PtXY> bsp(room, g);
    // Once the input is used up every further draw would be 0.0, which is
    // what the guarded arrays already hold: stop drawing there.
    for (std::size_t i = 0; i < room && in.remaining_bytes() > 0; ++i) bsp[i] = fuzzinput::anyPoint(in);
    Guarded<PtXY> cp(ncp > 0 ? static_cast<std::size_t>(ncp) : 0, g);
    for (std::size_t i = 0; i < cp.size() && in.remaining_bytes() > 0; ++i) cp[i] = fuzzinput::anyPoint(in);
    Guarded<std::int32_t> count(1, g), status(1, g);
    Guarded<double> stats(4, g);
    count[0] = start;
    status[0] = 0;
    stats[2] = fuzzinput::anyDouble(in);
    stats[3] = fuzzinput::anyDouble(in);

    // The step-by-step sampler on copies, for comparison.
    glyphline::ModuleState &refState = referenceState();
    refState = st;
    std::vector<PtXY> refBsp(bsp.data(), bsp.data() + room);
    std::int32_t refCount = start, refStatus = 0;
    double refStats[4] = {stats[0], stats[1], stats[2], stats[3]};

    glyphline::doBezier(st, wpt, count.data(), bsp.data(), ncp, cp.data(), &stats[0], &stats[2], &stats[3],
                        &stats[1], status.data());
    if (!accepted) {
        if (status[0] != 101) __builtin_trap();
        return;
    }
    reference::doBezierWith<onceFactorial>(refState, wpt, &refCount, refBsp.data(), ncp, cp.data(), &refStats[0],
                                           &refStats[2], &refStats[3], &refStats[1], &refStatus);
    if (count[0] != refCount || status[0] != refStatus) __builtin_trap();
    if (!fuzzinput::samePoints(refBsp.data(), bsp.data(), room)) __builtin_trap();
    for (int i = 0; i < 4; ++i)
        if (!fuzzinput::sameValue(refStats[i], stats[static_cast<std::size_t>(i)])) __builtin_trap();
    if (!sameTurns(refState, st)) __builtin_trap();
    if (refState.cpinit != st.cpinit || refState.ContVertexCount != st.ContVertexCount) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    // Every case starts from a freshly loaded library's state.
    glyphline::ModuleState &st = libraryState();
    std::fill(std::begin(st.TurnAngBuf), std::end(st.TurnAngBuf), 0.0);
    st.ContVertexCount = 0;
    st.cpinit = in.ConsumeIntegralInRange<std::int32_t>(-5, 50);
    for (int step = 0; step < 6 && in.remaining_bytes() > 0; ++step) {
        if (in.ConsumeBool())
            contourStep(in, st);
        else
            bezierStep(in, st);
    }
    return 0;
}
