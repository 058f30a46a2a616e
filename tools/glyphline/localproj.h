// A local metric projection for data in longitude and latitude.
//
// The planar operations measure in coordinate units: their tolerances
// (0.0001 in intersections, 1/(1000 * scale) in chaining) and the spacing of
// point lists mean metres only when the coordinates are metres. Data in
// degrees is therefore projected before those operations and the results are
// transformed back.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "glyphline.h"

class OGRSpatialReference;
class OGRCoordinateTransformation;

namespace gltool {

// A bad --crs, or a CRS that cannot be used: the tool exits with status 2.
struct ProjectionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Longitude and latitude bounds of the data, degrees.
struct LonLatExtent {
    double minLon = 0, minLat = 0, maxLon = 0, maxLat = 0;
};

class LocalProjection {
public:
    // `geographic`: the data's CRS, which must be geographic (longitude and
    // latitude on some datum); coordinates are taken in longitude, latitude
    // order whatever the CRS's axis order says.
    //
    // `named` empty: a transverse Mercator projection on the same datum,
    // centred on the middle of `extent` (central meridian and latitude of
    // origin there, scale 1, no false origin). Its scale error grows with the
    // square of the distance from the central meridian: 0.03% at 160 km,
    // 0.3% at 500 km.
    // `named` not empty: a projected CRS with metre units in any form GDAL
    // accepts (EPSG:32633, a PROJ string, WKT).
    LocalProjection(const OGRSpatialReference &geographic, const LonLatExtent &extent, const std::string &named = "");
    ~LocalProjection();
    LocalProjection(const LocalProjection &) = delete;
    LocalProjection &operator=(const LocalProjection &) = delete;

    // In place, longitude/latitude to projected metres and back. Points that
    // cannot be transformed become NaN.
    void forward(std::vector<PtXY> &points) const;
    void back(std::vector<PtXY> &points) const;
    PtXY forward(PtXY p) const;
    PtXY back(PtXY p) const;

    // The projected CRS, e.g. for a message or to write it out.
    const OGRSpatialReference &projected() const { return *projected_; }
    // A short description: the PROJ string of the projected CRS.
    std::string describe() const;

private:
    void run(OGRCoordinateTransformation &ct, std::vector<PtXY> &points) const;
    std::unique_ptr<OGRSpatialReference> geographic_, projected_;
    std::unique_ptr<OGRCoordinateTransformation> forward_, back_;
};

// Where a planar command computes: in the data's own coordinates when they
// are planar (no CRS, or a projected one), in a local metric projection when
// the CRS is geographic. The command projects each feature's lines with
// toPlane, runs the library on them, and brings the results back with
// fromPlane.
class PlanarFrame {
public:
    // `crs` may be null (no CRS: planar). `extent` is the layer's extent in
    // its own coordinates; `named` is the user's --crs, empty for the
    // automatic choice. A user-named CRS on data without a geographic CRS is
    // an error: there is nothing to project from.
    PlanarFrame(const OGRSpatialReference *crs, const LonLatExtent &extent, const std::string &named = "");
    ~PlanarFrame();

    bool projected() const { return projection_ != nullptr; }
    void toPlane(std::vector<PtXY> &points) const;
    void fromPlane(std::vector<PtXY> &points) const;
    PtXY fromPlane(PtXY p) const;
    // "coordinate units" or "metres in +proj=tmerc ...", for --help-like notes.
    std::string units() const;

private:
    std::unique_ptr<LocalProjection> projection_;
};

}  // namespace gltool
