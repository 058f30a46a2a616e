// Where a planar command computes.
//
// The planar operations measure in coordinate units: their tolerances
// (0.0001 in intersections, 1/(1000 * scale) in chaining) and the spacing of
// point lists mean metres only when the coordinates are metres. Data in
// degrees is taken to the ground (geodetic.h), or projected to the CRS the
// user names with --crs and the results transformed back.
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

class LocalProjection {
public:
    // `geographic`: the data's CRS, which must be geographic (longitude and
    // latitude on some datum); coordinates are taken in longitude, latitude
    // order whatever the CRS's axis order says.
    //
    // `named`: a projected CRS with metre units in any form GDAL accepts
    // (EPSG:32633, a PROJ string, WKT), the user's --crs.
    LocalProjection(const OGRSpatialReference &geographic, const std::string &named);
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

class Geodetic;

// Where a planar command computes: in the data's own coordinates when they
// are planar (no CRS, or a projected one); on the ground (geodetic(), see
// geodetic.h) when the CRS is geographic; in the projected CRS the user named
// with --crs, if any. With a projection the command projects each feature's
// lines with toPlane, runs the library on them, and brings the results back
// with fromPlane; on the ground it works through geodetic() instead.
class PlanarFrame {
public:
    // `crs` may be null (no CRS: planar). `named` is the user's --crs, empty
    // for the ground. A user-named CRS on data without a geographic CRS is an
    // error: there is nothing to project from.
    PlanarFrame(const OGRSpatialReference *crs, const std::string &named = "");
    ~PlanarFrame();

    bool projected() const { return projection_ != nullptr; }
    // The data's ellipsoid when the data is in longitude and latitude and no
    // --crs was named; null otherwise.
    const Geodetic *geodetic() const { return geodetic_.get(); }
    void toPlane(std::vector<PtXY> &points) const;
    void fromPlane(std::vector<PtXY> &points) const;
    PtXY fromPlane(PtXY p) const;
    // "coordinate units", "metres on the ground" or "metres in +proj=utm ...".
    std::string units() const;

private:
    std::unique_ptr<LocalProjection> projection_;
    std::unique_ptr<Geodetic> geodetic_;
};

}  // namespace gltool
