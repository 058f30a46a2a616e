// Bezier sampling of a polyline with bend statistics: doBezier and
// kBezierRefused are declared in glyphline/smooth.hpp.
#pragma once

#include <glyphline/smooth.hpp>

#include "module_state.h"
