#include "pipeline.h"

#include <cmath>
#include <cstdio>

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
    cmd->add_option("-o,--output", io.out.output,
                    "write to this file instead of standard output; its extension picks the format (.gpkg, .shp, "
                    ".fgb, .geojson, .csv, .wkt) unless -f is given. An existing file is replaced, and a file "
                    "appears only when complete");
    cmd->add_option("-f,--format", io.out.format,
                    "output format: an OGR driver name (GPKG, \"ESRI Shapefile\", GeoJSON, FlatGeobuf, CSV, ...) or "
                    "WKT (one geometry per line, the default on standard output)");
    cmd->add_option("-p,--precision", io.out.precision,
                    "significant digits of coordinates in WKT and GeoJSON output; 0 (the default) writes the "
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

bool skipEmpty(const InFeature &f)
{
    if (f.shape.kind != GeomKind::Empty) return false;
    warnSkipped(f, "it has no geometry");
    return true;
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
        if (skipEmpty(f)) continue;
        std::optional<Result> r = fn(f);
        progress.tick();
        if (!r) continue;
        if (!finiteResult(*r)) {
            warnSkipped(f, std::string(command) + " gave a result that is not finite");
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

}  // namespace gltool
