/*
 * Finds where a case's four values come from in a layer, then reads and checks them feature by
 * feature. The BatchReader constructor does the lookup once, filling field_ with column indexes,
 * shown_ with labels for messages and fromGeometry_, and throws BatchError when the layer cannot
 * serve. read relies on that result and changes nothing in the reader, so one reader serves every
 * feature that has the definition it was built from. Both follow the order of batchNames, where
 * slots 0 and 1 are the start.
 */
#include "batch.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>

#include "io/numbers.h"
#include <glyphline/great_circle.hpp>

namespace gltool {
namespace {

bool sameName(const char *a, const char *b)
{
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
    // The loop ends with the shorter name, so both must end together: lat against lat1 compares
    // the terminator with 1 and gives false.
    return *a == *b;
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// The whole of `s` as a number (a leading + allowed), or false.
bool parseNumber(std::string_view s, double &v)
{
    // std::from_chars takes a minus but no plus, hence the strip. It also stops at the first
    // character that does not fit, so 12abc is refused only by the end-pointer test.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

std::string joined(const std::array<const char *, 4> &names)
{
    return std::string(names[0]) + "," + names[1] + "," + names[2] + "," + names[3];
}

}  // namespace

double courseDegrees(double lon1, double lat1, double lon2, double lat2)
{
    // The glyphline:: prefix is needed: without it the call would find this function itself and
    // recurse without end.
    return glyphline::courseDegrees(lon1, lat1, lon2, lat2);
}

std::pair<double, double> destinationDegrees(double lon, double lat, double distance, double course)
{
    return glyphline::destinationDegrees(lon, lat, distance, course);
}

const std::array<const char *, 4> &batchNames(BatchKind kind)
{
    static const std::array<const char *, 4> course{"lon1", "lat1", "lon2", "lat2"};
    static const std::array<const char *, 4> destination{"lon", "lat", "distance", "course"};
    return kind == BatchKind::Course ? course : destination;
}

BatchReader::BatchReader(BatchKind kind, const OGRFeatureDefn &defn, const OGRSpatialReference *crs,
                         const std::string &layer)
    : kind_(kind)
{
    const auto &names = batchNames(kind);
    const int n = defn.GetFieldCount();
    for (std::size_t k = 0; k < 4; ++k)
        for (int i = 0; i < n; ++i)
            if (sameName(defn.GetFieldDefn(i)->GetNameRef(), names[k])) {
                // The first matching column wins when names repeat or differ only in case.
                field_[k] = i;
                break;
            }
    const bool none = field_[0] < 0 && field_[1] < 0 && field_[2] < 0 && field_[3] < 0;
    // A CSV without a header: OGR names its columns field_1, field_2, ...
    if (none && n >= 4 && sameName(defn.GetFieldDefn(0)->GetNameRef(), "field_1") &&
        sameName(defn.GetFieldDefn(1)->GetNameRef(), "field_2") &&
        sameName(defn.GetFieldDefn(2)->GetNameRef(), "field_3") &&
        sameName(defn.GetFieldDefn(3)->GetNameRef(), "field_4"))
        field_ = {0, 1, 2, 3};

    const std::string needs = ": no column %s; " + std::string(kind == BatchKind::Course ? "course" : "destination") +
                              " needs the columns " + joined(names) + " (or a point geometry for " + names[0] + "," +
                              names[1] + " and the columns " + names[2] + "," + names[3] +
                              "), named in a header row or as fields";
    auto missing = [&](std::size_t k) {
        std::string m = needs;
        m.replace(m.find("%s"), 2, names[k]);
        return BatchError(layer + m);
    };
    // The geometry stands in only when both start columns are absent; with just one of them
    // present the layer is refused, so a start never mixes a column with a coordinate.
    if (field_[0] < 0 && field_[1] < 0) {
        if (defn.GetGeomFieldCount() == 0) throw missing(0);
        fromGeometry_ = true;
        // A layer with no CRS passes, its coordinates taken as degrees.
        if (crs && !crs->IsGeographic())
            throw BatchError(layer + ": the points' CRS (" + (crs->GetName() ? crs->GetName() : "unnamed") +
                             ") is not longitude and latitude; reproject them first (convert -t_srs EPSG:4326), or "
                             "give the columns " + names[0] + "," + names[1]);
    } else if (field_[0] < 0 || field_[1] < 0) {
        throw missing(field_[0] < 0 ? 0 : 1);
    }
    for (std::size_t k = 2; k < 4; ++k)
        if (field_[k] < 0) throw missing(k);
    for (std::size_t k = 0; k < 4; ++k) {
        if (field_[k] < 0) {
            shown_[k] = std::string("the point's ") + (k == 0 ? "x" : "y") + " (" + names[k] + ")";
            continue;
        }
        // A column LAT1 is shown as "column LAT1", while field_2 of a CSV without a header becomes
        // "column field_2 (lat1)".
        const char *name = defn.GetFieldDefn(field_[k])->GetNameRef();
        shown_[k] = "column " + std::string(name) + (sameName(name, names[k]) ? "" : " (" + std::string(names[k]) + ")");
    }
}

std::array<double, 4> BatchReader::read(const OGRFeature &f, const std::string &where) const
{
    // Which of the four values are latitudes.
    const std::array<bool, 4> isLatitude{false, true, false, kind_ == BatchKind::Course};
    std::array<double, 4> v{};
    std::array<std::string, 4> text;
    if (fromGeometry_) {
        const OGRGeometry *g = f.GetGeometryRef();
        const auto &names = batchNames(kind_);
        if (!g || g->IsEmpty())
            throw BatchError(where + ": no point (the start, " + names[0] + "," + names[1] + ")");
        // wkbFlatten drops the Z and M flags, so a 3D point passes, while a MULTIPOINT is refused
        // even with a single member. toPoint below is a plain downcast that depends on this test.
        if (wkbFlatten(g->getGeometryType()) != wkbPoint)
            throw BatchError(where + ": the start (" + names[0] + "," + names[1] + ") must be a POINT, got " +
                             g->getGeometryName());
        const OGRPoint *p = g->toPoint();
        v[0] = p->getX();
        v[1] = p->getY();
        text[0] = formatNumber(v[0]);
        text[1] = formatNumber(v[1]);
    }
    for (std::size_t k = 0; k < 4; ++k) {
        const int i = field_[k];
        if (i >= 0) {
            const OGRFieldType type = f.GetFieldDefnRef(i)->GetType();
            bool ok = f.IsFieldSetAndNotNull(i);
            if (ok && (type == OFTReal || type == OFTInteger || type == OFTInteger64)) {
                v[k] = f.GetFieldAsDouble(i);
                text[k] = formatNumber(v[k]);
            } else {
                // A null or unset field gives empty text, reported as (empty). Other types, such
                // as dates, keep their text for the message but fail on the next line.
                text[k] = ok ? std::string(trim(f.GetFieldAsString(i))) : std::string();
                ok = ok && type == OFTString && parseNumber(text[k], v[k]);
            }
            // std::from_chars accepts nan and inf, so a text column can parse and still be refused
            // here.
            if (!ok || !std::isfinite(v[k]))
                throw BatchError(where + ": " + shown_[k] + ": not a finite number: " +
                                 (text[k].empty() ? std::string("(empty)") : text[k]));
        } else if (!std::isfinite(v[k])) {
            throw BatchError(where + ": " + shown_[k] + ": not a finite number: " + text[k]);
        }
        // 95 is refused as the fourth value of a course case (lat2) but allowed for a destination,
        // where that slot is the course.
        if (isLatitude[k] && (v[k] < -90 || v[k] > 90))
            throw BatchError(where + ": " + shown_[k] + ": latitude outside -90..90: " + text[k]);
    }
    return v;
}

}  // namespace gltool
