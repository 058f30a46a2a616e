/*
 * Chooses the coordinates in which planar commands compute, and carries points there and back
 * through GDAL. PlanarFrame settles this once, when constructed: it holds a Geodetic, a
 * LocalProjection or neither, and later calls only look at which one is set. A LocalProjection
 * checks both CRSs and builds one transformation per direction; its forward and back overloads end
 * up in run.
 */
#include "localproj.h"

#include <ogr_spatialref.h>

#include <cmath>

#include "geodetic.h"

namespace gltool {

// The CRS is copied because its axis order is changed below, and the caller's object must stay as
// it was.
LocalProjection::LocalProjection(const OGRSpatialReference &geographic, const std::string &named)
    : geographic_(std::make_unique<OGRSpatialReference>(geographic)),
      projected_(std::make_unique<OGRSpatialReference>())
{
    if (!geographic_->IsGeographic()) throw ProjectionError("the data's CRS is not geographic");
    // Features hold x = longitude, y = latitude, whatever the CRS's official
    // axis order (EPSG:4326 says latitude first).
    geographic_->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);

    if (projected_->SetFromUserInput(named.c_str()) != OGRERR_NONE)
        throw ProjectionError("--crs " + named + ": not a CRS that GDAL knows");
    if (!projected_->IsProjected()) throw ProjectionError("--crs " + named + ": not a projected CRS");
    // GetLinearUnits gives metres per unit, so a CRS in international feet reports 0.3048 and is
    // refused; the tolerance only absorbs rounding.
    const double metres = projected_->GetLinearUnits();
    if (std::fabs(metres - 1.0) > 1e-12) throw ProjectionError("--crs " + named + ": its unit is not the metre");
    projected_->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);

    // Both axis orders must be set before this, as a transformation takes them from the CRS
    // objects when it is created.
    forward_.reset(OGRCreateCoordinateTransformation(geographic_.get(), projected_.get()));
    back_.reset(OGRCreateCoordinateTransformation(projected_.get(), geographic_.get()));
    if (!forward_ || !back_)
        throw ProjectionError("no transformation between the data's CRS and " + named);
}

// Defined here because the header only forward-declares the GDAL classes, and deleting through
// unique_ptr needs the full types.
LocalProjection::~LocalProjection() = default;

void LocalProjection::run(OGRCoordinateTransformation &ct, std::vector<PtXY> &points) const
{
    if (points.empty()) return;
    std::vector<double> x(points.size()), y(points.size());
    // The flags start at zero, so a point that Transform does not mark as done becomes NaN in both
    // coordinates; the number and order of points stay the same.
    std::vector<int> ok(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        x[i] = points[i].x;
        y[i] = points[i].y;
    }
    ct.Transform(static_cast<int>(points.size()), x.data(), y.data(), nullptr, ok.data());
    for (std::size_t i = 0; i < points.size(); ++i)
        points[i] = ok[i] ? PtXY{x[i], y[i]} : PtXY{NAN, NAN};
}

void LocalProjection::forward(std::vector<PtXY> &points) const
{
    run(*forward_, points);
}

void LocalProjection::back(std::vector<PtXY> &points) const
{
    run(*back_, points);
}

PtXY LocalProjection::forward(PtXY p) const
{
    std::vector<PtXY> v{p};
    forward(v);
    return v[0];
}

PtXY LocalProjection::back(PtXY p) const
{
    std::vector<PtXY> v{p};
    back(v);
    return v[0];
}

std::string LocalProjection::describe() const
{
    char *text = nullptr;
    // exportToProj4 allocates the text, so it is copied before CPLFree releases it; a null result
    // becomes an empty string.
    projected_->exportToProj4(&text);
    std::string s = text ? text : "";
    CPLFree(text);
    return s;
}

PlanarFrame::PlanarFrame(const OGRSpatialReference *crs, const std::string &named)
{
    // With no name and a null or projected CRS, no branch applies: neither member is set and
    // points pass through unchanged.
    if (crs && crs->IsGeographic() && named.empty()) {
        geodetic_ = std::make_unique<Geodetic>(*crs);
    } else if (crs && crs->IsGeographic()) {
        projection_ = std::make_unique<LocalProjection>(*crs, named);
    } else if (!named.empty()) {
        throw ProjectionError("--crs " + named + ": the data's coordinates are not longitude and latitude (" +
                              std::string(crs ? "their CRS is projected" : "they have no CRS") +
                              "), so they are used as they are");
    }
}

PlanarFrame::~PlanarFrame() = default;

void PlanarFrame::toPlane(std::vector<PtXY> &points) const
{
    if (projection_) projection_->forward(points);
}

void PlanarFrame::fromPlane(std::vector<PtXY> &points) const
{
    if (projection_) projection_->back(points);
}

PtXY PlanarFrame::fromPlane(PtXY p) const
{
    return projection_ ? projection_->back(p) : p;
}

std::string PlanarFrame::units() const
{
    if (geodetic_) return "metres on the ground";
    return projection_ ? "metres in " + projection_->describe() : "coordinate units";
}

}  // namespace gltool
