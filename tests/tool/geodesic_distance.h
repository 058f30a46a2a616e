// The WGS 84 geodesic distance between two longitude/latitude points, in
// metres: the yardstick the ground measures are checked against.
#pragma once

#include <GeographicLib/Geodesic.hpp>

#include "glyphline.h"

inline double geodesicDistance(const PtXY &a, const PtXY &b)
{
    double s12 = 0;
    GeographicLib::Geodesic::WGS84().Inverse(a.y, a.x, b.y, b.x, s12);
    return s12;
}
