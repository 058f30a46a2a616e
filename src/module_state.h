// The library's state between calls: a turning-angle buffer and two counters.
//
// The instance the exports use lives in src/api and starts zeroed at load.
// Subsystem functions receive the state they work on as an argument, so the
// tests and the command-line tool can run them on a state of their own.
#pragma once

#include <cstdint>

namespace glyphline {

// Slots 0 .. 20001: enough for a point counter of up to 20000 plus one.
inline constexpr int kTurnAngSlots = 20002;

struct ModuleState {
    double TurnAngBuf[kTurnAngSlots] = {};
    std::int32_t ContVertexCount = 0;  // vertices in the contour buffer last worked on
    std::int32_t cpinit = 0;           // vertices the last InitContc carried over
};

// The state behind the exports. Never reset while the library is loaded.
ModuleState &moduleState();

}  // namespace glyphline
