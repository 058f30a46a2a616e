// Ground measures for data in longitude and latitude.
//
// The planar routines measure in coordinate units, so a spacing, a length or
// a tolerance means metres only where the coordinates are metres. One map
// projection for a whole layer cannot give that: a transverse Mercator
// centred on a layer 100 degrees wide is off by tens of percent at its edges,
// and PROJ gives up (infinity) 90 degrees from its central meridian. Each
// operation is therefore taken to the ground in the way that suits it:
//
//   length, space, vspace   the line unrolled: a planar line whose segments
//                           have the geodesic lengths of the input's segments
//                           and turn at each vertex by the geodesic turn
//                           there. Lengths along it are ground metres, on any
//                           line of any extent; a point at a fraction of a
//                           planar segment goes back to the same fraction of
//                           the geodesic between the segment's vertices.
//   smooth                  each line in windows of consecutive vertices that
//                           lie within kWindowHalfWidth of a transverse
//                           Mercator's central meridian, the meridian of the
//                           window's first vertex (scale error below 0.12 %).
//   chain                   segment ends that lie within the tolerance of
//                           each other on the ground are made one point
//                           before chaining, so the chains join across the
//                           antimeridian and near the poles.
//   crossings               each pair of segments in a transverse Mercator
//                           centred between them.
//
// A segment between two vertices is the geodesic between them on the data's
// ellipsoid, as pyproj's Geod and GeographicLib measure a line; for vertices
// a few kilometres apart it cannot be told from the straight line a flat map
// draws.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/TransverseMercator.hpp>

#include "glyphline.h"

class OGRSpatialReference;

namespace gltool {

using Line = std::vector<PtXY>;

class Geodetic {
public:
    // The ellipsoid of a geographic CRS.
    explicit Geodetic(const OGRSpatialReference &geographic);
    Geodetic(double a, double f);

    // The geodesic length of a line (x = longitude, y = latitude, degrees), in
    // metres; NaN when a vertex is not a valid position.
    double length(const Line &line) const;

    // A line unrolled into a plane (see above), with each segment's geodesic
    // azimuth at its start vertex (degrees) and length (metres). A segment
    // of zero length keeps the direction of the one before it.
    struct Unrolled {
        Line plane;
        std::vector<double> azimuth, length;
    };
    Unrolled unroll(const Line &line) const;

    // The point a planar walk placed on segment `seg` of the unrolled line
    // (vertex seg to seg + 1) at Q = E - (E - S) * t, measured back from the
    // end vertex E: the same fraction of the geodesic between the input's
    // vertices. t = 1 and t = 0 give the vertices themselves.
    PtXY along(const Line &line, const Unrolled &u, std::size_t seg, double t) const;

    // Windows of a line for a local transverse Mercator: [first, last] vertex
    // index pairs, consecutive windows sharing one vertex, each window's
    // vertices within kWindowHalfWidth of the central meridian through its
    // first vertex.
    std::vector<std::pair<std::size_t, std::size_t>> windows(const Line &line) const;

    // Transverse Mercator with central meridian lon0, scale 1 on it; y from
    // the equator. In place; positions that cannot be projected become NaN.
    void toTm(double lon0, Line &line) const;
    void fromTm(double lon0, Line &line) const;

    // Segment ends within `tolerance` metres east and north of each other (as
    // the planar chaining compares x and y) made one: each end gets the
    // coordinates of the first end of its group, in the order given. Groups
    // are closed under the relation (a chain of near ends is one group).
    void snapEnds(std::vector<SegXY> &segments, double tolerance) const;

    const GeographicLib::Geodesic &geodesic() const { return geod_; }

    static constexpr double kWindowHalfWidth = 300000;  // metres

private:
    GeographicLib::Geodesic geod_;
    GeographicLib::TransverseMercator tm_;
    double a_, f_;
};

// A line in longitude and latitude cut where it crosses the antimeridian
// (RFC 7946, 3.1.9): a segment whose longitudes differ by more than 180
// degrees goes the short way across ±180, so it ends one part at 180 (or
// -180) and starts the next at the other, at the latitude where the straight
// segment meets the meridian. Parts of fewer than two points are left out.
std::vector<Line> cutAtAntimeridian(const Line &line);

}  // namespace gltool
