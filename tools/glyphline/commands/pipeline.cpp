#include "pipeline.h"

#include <cmath>
#include <cstdio>

#include "io/numbers.h"

namespace gltool {

void addIo(CLI::App *cmd, IoOptions &io, bool svg)
{
    cmd->add_option("input", io.in.input,
                    "a file or data set in any vector format OGR reads (GeoPackage, Shapefile, GeoJSON, FlatGeobuf, "
                    "CSV with x/y or WKT columns, ...), a .wkt file of one geometry per line, - for standard input "
                    "(the default), or WKT text when no file of that name exists")
        ->capture_default_str();
    cmd->add_flag("--wkt", io.in.wkt, "take the input argument as WKT text, even if a file of that name exists");
    cmd->add_option("-l,--layer", io.in.layer, "the input layer to read (needed when there are several)");
    cmd->add_option("--if", io.in.driver, "the OGR driver to open the input with (or WKT)");
    cmd->add_option("--oo", io.in.openOptions, "an input open option NAME=VALUE of the driver")->expected(1)->take_all();
    cmd->add_option("--a_srs,--s_srs", io.in.assignCrs,
                    "the CRS of the input's coordinates (EPSG:4326, WKT, a PROJ string), in place of the one it "
                    "declares or for an input without one (a CSV or WKT of longitudes and latitudes); the output "
                    "carries it");
    cmd->add_option("-o,--output", io.out.output,
                    "write to this file instead of standard output; its extension picks the format (.gpkg, .shp, "
                    ".fgb, .geojson, .csv, .wkt) unless -f is given. An existing file is replaced, and a file "
                    "appears only when complete");
    cmd->add_option("-f,--format", io.out.format,
                    "output format: an OGR driver name (GPKG, \"ESRI Shapefile\", GeoJSON, FlatGeobuf, CSV, ...) or "
                    "WKT (one geometry per line, the default on standard output)");
    cmd->add_option("-p,--precision", io.out.precision,
                    "significant digits of numbers written as text: coordinates in WKT and GeoJSON output, a CSV's "
                    "WKT column and result fields; 0 (the default) writes the "
                    "shortest text that reads back to the same number")
        ->check(CLI::Range(0, 17))
        ->capture_default_str();
    cmd->add_option("--nln", io.out.layerName, "the output layer's name");
    cmd->add_option("--lco", io.out.lco, "a layer creation option NAME=VALUE of the output driver")->expected(1)->take_all();
    cmd->add_option("--dsco", io.out.dsco, "a data set creation option NAME=VALUE of the output driver")->expected(1)->take_all();
    if (svg) cmd->add_option("--svg", io.svg, "also draw the input and the result into this SVG file");
}

void warnSkipped(const InFeature &f, const std::string &why)
{
    std::fprintf(stderr, "glyphline: warning: %s: %s; feature skipped\n", f.where.c_str(), why.c_str());
}

bool isEmpty(const InFeature &f)
{
    return f.shape.kind == GeomKind::Empty;
}

void writeEmpty(FeatureSink &sink, const InFeature &f)
{
    const OGRGeometry *g = f.ogr ? f.ogr->GetGeometryRef() : nullptr;
    // An empty line given to a command that writes points (space) becomes
    // an empty geometry of the output's kind, which a layer of points holds.
    const OGRwkbGeometryType out = wkbFlatten(sink.geometryType());
    if (g && (out == wkbMultiPoint || out == wkbPoint) && wkbFlatten(g->getGeometryType()) != out) {
        const std::unique_ptr<OGRGeometry> empty(OGRGeometryFactory::createGeometry(out));
        sink.write(&f, empty.get(), {});
        return;
    }
    sink.write(&f, g, {});
}

void requireLines(const InFeature &f, const char *command)
{
    if (f.shape.isLines()) return;
    const OGRGeometry *g = f.ogr ? f.ogr->GetGeometryRef() : nullptr;
    const std::string kind = f.shape.kind == GeomKind::Other && g ? g->getGeometryName() : kindName(f.shape.kind);
    throw InputError(f.where + ": " + command + " needs LINESTRING or MULTILINESTRING, got " + kind);
}

bool finiteResult(const Result &r)
{
    if (!r.shape.allFinite()) return false;
    for (const FieldValue &v : r.values)
        if (const double *d = std::get_if<double>(&v); d && !std::isfinite(*d)) return false;
    return true;
}

void eachFeature(FeatureSource &source, FeatureSink &sink, const char *command,
                 const std::function<std::optional<Result>(const InFeature &)> &fn)
{
    Progress progress(source.countHint());
    InFeature f;
    while (source.next(f)) {
        progress.tick();
        if (isEmpty(f)) {
            writeEmpty(sink, f);
            continue;
        }
        std::optional<Result> r = fn(f);
        if (!r) {
            sink.write(&f, static_cast<const OGRGeometry *>(nullptr), {});
            continue;
        }
        if (!finiteResult(*r)) {
            std::fprintf(stderr, "glyphline: warning: %s: %s gave a result that is not finite; written as an "
                                 "empty geometry\n", f.where.c_str(), command);
            Shape empty;
            empty.kind = r->shape.kind;
            sink.write(&f, empty, {});
            continue;
        }
        sink.write(&f, r->shape, r->values);
    }
}

OGRwkbGeometryType lineResultType(OGRwkbGeometryType input)
{
    switch (wkbFlatten(input)) {
    case wkbLineString:
        return wkbLineString;
    case wkbMultiLineString:
        return wkbMultiLineString;
    default:
        return wkbUnknown;
    }
}

void addCrsOption(CLI::App *cmd, std::string &crs)
{
    cmd->add_option("--crs", crs,
                    "for data in longitude and latitude: the projected CRS (metres) to compute in, e.g. EPSG:32633; "
                    "by default distances are metres on the ground, computed on the data's ellipsoid anywhere on Earth");
}

const OGRSpatialReference *definedCrs(const FeatureSource &source)
{
    const OGRSpatialReference *srs = source.crs();
    // A GeoPackage layer made without a CRS reports GeoPackage's "Undefined
    // geographic SRS" (srs_id 0): nobody said the coordinates are degrees.
    const bool undefined = srs && srs->GetName() && std::string(srs->GetName()) == "Undefined geographic SRS";
    return undefined ? nullptr : srs;
}

std::unique_ptr<PlanarFrame> planarFrame(FeatureSource &source, const std::string &crs)
{
    // Without a defined CRS the coordinates are used as they are.
    const OGRSpatialReference *srs = definedCrs(source);
    if (srs && srs->IsGeographic()) {
        // GeoJSON without a "crs" member is longitude and latitude by
        // definition, and OGR says so, yet many such files hold planar
        // coordinates (the example contours run from 0 to 1000). Those
        // cannot be degrees: they are taken as they are. A layer without any
        // coordinates has no extent, and reading then reports the empty layer.
        OGREnvelope env;
        if (source.extent(env) && (env.MinX < -180 || env.MaxX > 180 || env.MinY < -90 || env.MaxY > 90)) {
            if (!crs.empty())
                throw UsageError(source.name() + ": --crs " + crs + ": the coordinates lie outside the range of "
                                 "longitude and latitude, so they are not projected");
            std::fprintf(stderr, "glyphline: warning: %s: the CRS says longitude and latitude, but the coordinates "
                                 "lie outside -180..180 and -90..90; they are taken as planar\n",
                         source.name().c_str());
            return std::make_unique<PlanarFrame>(nullptr);
        }
    }
    try {
        return std::make_unique<PlanarFrame>(srs, crs);
    } catch (const ProjectionError &err) {
        throw UsageError(source.name() + ": " + err.what());
    }
}

void warnIfDegrees(const FeatureSource &source, const PlanarFrame &frame)
{
    if (frame.geodetic() || frame.projected() || definedCrs(source)) return;
    OGREnvelope env;
    if (!source.boundsSoFar(env)) return;
    if (env.MinX < -180 || env.MaxX > 180 || env.MinY < -90 || env.MaxY > 90) return;
    std::fprintf(stderr, "glyphline: warning: %s has no CRS, so its coordinates were taken as planar units; they "
                         "all lie within -180..180 and -90..90: if they are longitude and latitude, say so with "
                         "-a_srs EPSG:4326 and distances are metres on the ground\n",
                 source.name().c_str());
}

std::string showValues(const char *command, const std::vector<double> &args, int precision,
                       std::initializer_list<double> results)
{
    std::string s;
    for (double r : results) {
        if (!std::isfinite(r)) {
            std::string shown;
            for (double a : args) shown += " " + formatNumber(a);
            throw InputError(std::string(command) + shown + ": the result is not finite");
        }
        s += (s.empty() ? "" : " ") + formatNumber(r, precision);
    }
    return s;
}

}  // namespace gltool
