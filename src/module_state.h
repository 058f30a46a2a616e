// The library's state between calls: a turning-angle buffer and two counters
// (glyphline/module_state.hpp).
//
// The instance the exports use lives in src/api and starts zeroed at load.
// Subsystem functions receive the state they work on as an argument, so the
// tests and the command-line tool can run them on a state of their own.
#pragma once

#include <glyphline/module_state.hpp>

namespace glyphline {

// The state behind the exports. Never reset while the library is loaded.
ModuleState &moduleState();

}  // namespace glyphline
