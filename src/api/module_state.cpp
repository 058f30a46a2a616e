#include "module_state.h"

namespace glyphline {

namespace {
// Constant-initialised: zero when the library is loaded, with no code run at
// load time, and kept until the library is unloaded.
constinit ModuleState g_state;
}  // namespace

ModuleState &moduleState()
{
    return g_state;
}

}  // namespace glyphline
