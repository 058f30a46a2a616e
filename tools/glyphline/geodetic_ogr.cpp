// The ellipsoid of an OGR spatial reference, kept apart from geodetic.cpp so
// that the ground measures themselves link no GDAL (the Python module uses
// them too).
#include <GeographicLib/Constants.hpp>
#include <ogr_spatialref.h>

#include "geodetic.h"

namespace gltool {

namespace {

double semiMajor(const OGRSpatialReference &srs)
{
    OGRErr err = OGRERR_NONE;
    const double a = srs.GetSemiMajor(&err);
    return err == OGRERR_NONE && a > 0 ? a : GeographicLib::Constants::WGS84_a();
}

double flattening(const OGRSpatialReference &srs)
{
    OGRErr err = OGRERR_NONE;
    const double invF = srs.GetInvFlattening(&err);
    if (err != OGRERR_NONE) return GeographicLib::Constants::WGS84_f();
    // A sphere has an inverse flattening of 0 by convention.
    return invF == 0 ? 0 : 1 / invF;
}

}  // namespace

Geodetic::Geodetic(const OGRSpatialReference &geographic)
    : Geodetic(semiMajor(geographic), flattening(geographic))
{
}

}  // namespace gltool
