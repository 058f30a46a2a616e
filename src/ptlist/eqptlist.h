// Point lists along a polyline, equally spaced and bend-adjusted:
// BuildEqPtListc and BuildEqPtListv are declared in glyphline/point_lists.hpp.
#pragma once

#include <glyphline/point_lists.hpp>

#include "module_state.h"

namespace glyphline {

// The adjustment BuildEqPtListv adds to the gap after a point: gain h times
// the turn of the last first-pass point at or before the segment's end, or
// of the first one beyond it when that is larger in whole degrees and of the
// same sign; clamped to 30% of the spacing either way.
double bendAdjustment(double h, double turnBefore, double turnBeyond, double spacing);

}  // namespace glyphline
