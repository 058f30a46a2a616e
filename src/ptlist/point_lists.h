// Point lists along a polyline of any length: equalPoints and bendPoints are
// declared in glyphline/point_lists.hpp.
#pragma once

#include <glyphline/point_lists.hpp>
