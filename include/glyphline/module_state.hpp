// The state that a host's calls carry from one to the next.
//
// doBezier, InitContc, AddContc and BuildEqPtListv share a turning-angle
// buffer and two counters. The C exports use one instance inside the library,
// zero at load and never reset. The C++ functions take the state they work on
// as an argument instead: a ModuleState of the caller's, which starts zeroed
// like the library's own. One state per thread, or per sequence of calls, makes
// those calls independent of all others; a state is never shared with the C
// exports.
//
// ModuleState is large (about 160 KB): allocate it on the heap or keep it
// static rather than on a small thread stack.
#pragma once

#include <cstdint>

namespace glyphline {

// Slots 0 .. 20001 of the turning-angle buffer: enough for a point counter of
// up to 20000 plus one.
inline constexpr int kTurnAngSlots = 20002;

struct ModuleState {
    // Turn at each point, degrees: doBezier writes slots 2 .. 20001 (one per
    // point appended at those slots), BuildEqPtListv's first pass slots 3 ..
    // 20001.
    double TurnAngBuf[kTurnAngSlots] = {};
    std::int32_t ContVertexCount = 0;  // vertices in the contour buffer last worked on
    std::int32_t cpinit = 0;           // vertices the last InitContc carried over
};

}  // namespace glyphline
