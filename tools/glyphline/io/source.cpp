#include "source.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include "atomic_output.h"
#include "errors.h"
#include "gdal_errors.h"
#include "messages.h"
#include "text.h"

namespace gltool {

namespace fs = std::filesystem;

bool FeatureSource::next(InFeature &f)
{
    if (fetch(f)) {
        ++read_;
        for (const auto &part : f.shape.parts)
            for (const PtXY &p : part) {
                if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
                if (!haveBounds_) {
                    bounds_.MinX = bounds_.MaxX = p.x;
                    bounds_.MinY = bounds_.MaxY = p.y;
                    haveBounds_ = true;
                }
                bounds_.Merge(p.x, p.y);
            }
        return true;
    }
    if (read_ == 0) throw InputError(name_ + ", layer " + layerName_ + ": no features");
    return false;
}

bool FeatureSource::boundsSoFar(OGREnvelope &env) const
{
    if (haveBounds_) env = bounds_;
    return haveBounds_;
}

void FeatureSource::assignCrs(const std::string &definition, const std::string &option)
{
    auto srs = std::make_unique<OGRSpatialReference>();
    if (srs->SetFromUserInput(definition.c_str()) != OGRERR_NONE)
        throw UsageError(option + " " + definition + ": not a CRS that GDAL knows");
    srs->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    assigned_ = std::move(srs);
}

namespace {

std::string trim(const std::string &s)
{
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

std::string extension(const std::string &path)
{
    return upper(fs::path(path).extension().string());
}

// The geometry a WKT text describes, or null with OGR's reason in `why`.
std::unique_ptr<OGRGeometry> parseWkt(const std::string &text, std::string &why)
{
    OGRGeometry *g = nullptr;
    CPLErrorReset();
    const OGRErr err = OGRGeometryFactory::createFromWkt(text.c_str(), nullptr, &g);
    if (err != OGRERR_NONE || !g) {
        delete g;
        why = lastGdalError();
        if (why.empty()) why = "not a WKT geometry";
        return nullptr;
    }
    return std::unique_ptr<OGRGeometry>(g);
}

// The text without the UTF-8 byte order mark that editors on Windows put
// at the start of a file.
std::string withoutBom(const std::string &s)
{
    return s.rfind("\xEF\xBB\xBF", 0) == 0 ? s.substr(3) : s;
}

// A text starts like WKT when its first word is a geometry keyword.
bool startsLikeWkt(const std::string &text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]))) ++i;
    const std::string k = upper(text.substr(0, i));
    for (const char *kw : {"POINT", "LINESTRING", "POLYGON", "MULTIPOINT", "MULTILINESTRING", "MULTIPOLYGON",
                           "GEOMETRYCOLLECTION", "CIRCULARSTRING", "COMPOUNDCURVE", "CURVEPOLYGON", "MULTICURVE",
                           "MULTISURFACE", "TRIANGLE", "TIN", "POLYHEDRALSURFACE"})
        if (k == kw) return true;
    return false;
}

// ---- WKT, one geometry per line ------------------------------------------------
//
// A plain list of WKT lines has no OGR driver (OGR reads WKT inside CSV
// columns), so the lines are split here and each one is parsed by OGR.
// Blank lines and lines starting with # are skipped.
class WktSource : public FeatureSource {
public:
    // Reads `owned` if given, otherwise `borrowed`.
    WktSource(std::unique_ptr<std::istream> owned, std::istream *borrowed, std::string name, std::string layer,
              std::string pending = {}, bool havePending = false)
        : owned_(std::move(owned)), in_(owned_ ? *owned_ : *borrowed), defn_(new OGRFeatureDefn(layer.c_str())), pending_(std::move(pending)),
          havePending_(havePending)
    {
        defn_->Reference();
        defn_->SetGeomType(wkbUnknown);
        name_ = std::move(name);
        layerName_ = std::move(layer);
    }
    ~WktSource() override { defn_->Release(); }
    OGRFeatureDefn &schema() override { return *defn_; }
    const OGRSpatialReference *nativeCrs() const override { return nullptr; }
    OGRwkbGeometryType geometryType() const override { return wkbUnknown; }
    long long countHint() override { return -1; }

protected:
    bool fetch(InFeature &f) override
    {
        std::string line;
        for (;;) {
            if (havePending_) {
                line = std::move(pending_);
                havePending_ = false;
            } else if (!std::getline(in_, line)) {
                return false;
            }
            ++lineNo_;
            const std::string t = trim(lineNo_ == 1 ? withoutBom(line) : line);
            if (t.empty() || t[0] == '#') continue;
            const std::string where = name_ + ", line " + std::to_string(lineNo_);
            std::string why;
            auto g = parseWkt(t, why);
            if (!g) throw InputError(where + ": malformed WKT: " + why);
            f.ogr.reset(OGRFeature::CreateFeature(defn_));
            f.ogr->SetFID(lineNo_);
            f.ogr->SetGeometryDirectly(g.release());
            f.where = where;
            f.shape = shapeFromOgr(f.ogr->GetGeometryRef(), where);
            return true;
        }
    }

private:
    std::unique_ptr<std::istream> owned_;
    std::istream &in_;
    OGRFeatureDefn *defn_;
    std::string pending_;
    bool havePending_;
    long long lineNo_ = 0;
};

// ---- anything OGR reads ------------------------------------------------------------

// Standard input copied to a temporary file, for drivers that need to seek
// or to read twice (GeoJSON reads a large file twice: once for its fields,
// once for its features). Removed when the source closes.
class SpooledStdin {
public:
    SpooledStdin(const std::string &first, std::istream &in)
    {
        const char *dir = std::getenv("TMPDIR");
        const std::string t = trim(first);
        // OGR picks the CSV driver by the file's extension, the others by
        // content; GeoPackage also checks for its own extension.
        const std::string suffix = !t.empty() && (t[0] == '{' || t[0] == '[') ? ".geojson"
                                   : first.rfind("SQLite format 3", 0) == 0   ? ".gpkg"
                                                                              : ".csv";
        std::string tmpl = std::string(dir && *dir ? dir : "/tmp") + "/glyphline-stdin-XXXXXX" + suffix;
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        const int fd = ::mkstemps(buf.data(), static_cast<int>(suffix.size()));
        if (fd < 0) throw InputError(std::string("cannot spool standard input to a temporary file: ") + std::strerror(errno));
        ::close(fd);
        path_ = buf.data();
        onSignal_ = std::make_unique<RemovedOnSignal>(path_);
        std::ofstream out(path_, std::ios::binary);
        out << first;
        // (Not out << in.rdbuf(), which fails when nothing is left to copy.)
        std::vector<char> chunk(1 << 16);
        while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0)
            out.write(chunk.data(), in.gcount());
        if (!out) throw InputError("cannot spool standard input to " + path_);
    }
    ~SpooledStdin() { std::remove(path_.c_str()); }
    const std::string &path() const { return path_; }

private:
    std::string path_;
    std::unique_ptr<RemovedOnSignal> onSignal_;
};

// Options a CSV with named columns needs so that its geometry is found: x/y
// (or lon/lat, easting/northing) columns become points, a WKT column becomes
// the geometry, and the other columns keep the types their values have.
// Options the user gave win.
void csvDefaults(std::vector<std::string> &oo)
{
    auto given = [&](const char *key) {
        for (const auto &o : oo)
            if (upper(o).rfind(key, 0) == 0) return true;
        return false;
    };
    if (!given("X_POSSIBLE_NAMES")) oo.push_back("X_POSSIBLE_NAMES=x,lon,long,longitude,easting");
    if (!given("Y_POSSIBLE_NAMES")) oo.push_back("Y_POSSIBLE_NAMES=y,lat,latitude,northing");
    if (!given("GEOM_POSSIBLE_NAMES")) oo.push_back("GEOM_POSSIBLE_NAMES=wkt,geometry,geom,the_geom");
    if (!given("KEEP_GEOM_COLUMNS")) oo.push_back("KEEP_GEOM_COLUMNS=NO");
    if (!given("AUTODETECT_TYPE")) oo.push_back("AUTODETECT_TYPE=YES");
}

class OgrSource : public FeatureSource {
public:
    OgrSource(const std::string &path, const std::string &shown, const InputOptions &o,
              std::unique_ptr<SpooledStdin> spool = nullptr)
        : spool_(std::move(spool))
    {
        name_ = shown;
        std::vector<std::string> oo = o.openOptions;
        bool csv = upper(o.driver) == "CSV" || (o.driver.empty() && extension(path) == ".CSV");
        // Standard input has a .csv name unless it looked like JSON or a
        // GeoPackage; the CSV options go only to what OGR takes for a CSV
        // (other drivers complain of each option they do not know).
        if (csv && spool_ && o.driver.empty()) {
            CPLPushErrorHandler(CPLQuietErrorHandler);
            GDALDriverH d = GDALIdentifyDriverEx(path.c_str(), GDAL_OF_VECTOR, nullptr, nullptr);
            CPLPopErrorHandler();
            csv = d && upper(GDALGetDescription(d)) == "CSV";
        }
        if (csv && !o.csvAsTable) csvDefaults(oo);
        if (csv && o.csvAsTable && o.csvTypes &&
            std::none_of(oo.begin(), oo.end(), [](const std::string &s) { return upper(s).rfind("AUTODETECT_TYPE", 0) == 0; }))
            oo.push_back("AUTODETECT_TYPE=YES");
        CPLStringList openOptions, drivers;
        for (const auto &s : oo) openOptions.AddString(s.c_str());
        if (!o.driver.empty()) drivers.AddString(o.driver.c_str());
        // A driver named with -if that is not among the common ones, or a
        // file none of them opens: try again with every driver.
        if (!o.driver.empty() && !GDALGetDriverByName(o.driver.c_str())) registerAllDrivers();
        for (;;) {
            resetGdalErrors();
            ds_.reset(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY,
                                        drivers.empty() ? nullptr : drivers.List(), openOptions.List(), nullptr));
            if (ds_ || !registerAllDrivers()) break;
        }
        if (!ds_) {
            // The first error says where a damaged file went wrong (GeoJSON's
            // parser: "At line 20, character 439: Unterminated object"), the
            // last what OGR made of it.
            std::string why = gdalErrorSinceReset().value_or("");
            if (const std::string last = lastGdalError(); !last.empty() && last != why)
                why += (why.empty() ? "" : "; ") + last;
            throw InputError(shown + ": not a vector data set OGR can read" +
                             (o.driver.empty() ? "" : " with the " + o.driver + " driver") +
                             (why.empty() ? "" : " (" + why + ")"));
        }
        const int n = ds_->GetLayerCount();
        if (!o.sql.empty()) {
            if (!o.layer.empty()) throw UsageError(o.layerOption + " and -sql: the SQL statement names the layer");
            if (!o.where.empty()) throw UsageError("-where and -sql: put the condition in the SQL statement");
            resetGdalErrors();
            sqlLayer_ = ds_->ExecuteSQL(o.sql.c_str(), nullptr, o.dialect.empty() ? nullptr : o.dialect.c_str());
            if (!sqlLayer_) {
                const std::string why = gdalErrorSinceReset().value_or("");
                throw UsageError("-sql " + o.sql + ": " + (why.empty() ? std::string("no result layer") : why));
            }
            layer_ = sqlLayer_;
        } else if (n == 0) {
            throw InputError(shown + ": no vector layers");
        } else if (!o.layer.empty()) {
            layer_ = ds_->GetLayerByName(o.layer.c_str());
            if (!layer_) throw InputError(shown + ": no layer named " + o.layer + " (layers: " + layerList() + ")");
        } else if (n > 1) {
            throw InputError(shown + ": " + std::to_string(n) + " layers (" + layerList() + "): choose one with " + o.layerOption);
        } else {
            layer_ = ds_->GetLayer(0);
        }
        layerName_ = spool_ && o.sql.empty() ? "stdin" : layer_->GetName();
        if (!o.where.empty()) {
            resetGdalErrors();
            bool taken = layer_->SetAttributeFilter(o.where.c_str()) == OGRERR_NONE;
            // Some drivers (GeoPackage's SQL) find a bad condition only when
            // reading: the first feature is read once to know.
            if (taken && !gdalErrorSinceReset()) {
                OGRFeatureUniquePtr probe(layer_->GetNextFeature());
                taken = !gdalErrorSinceReset();
            }
            if (!taken)
                throw UsageError("-where " + o.where + ": " + gdalErrorSinceReset().value_or("not a condition OGR takes"));
        }
        if (!o.spat.empty()) {
            const auto &r = o.spat;
            if (r.size() != 4 || !(r[0] <= r[2]) || !(r[1] <= r[3]))
                throw UsageError("-spat needs xmin ymin xmax ymax, each min at most its max");
            layer_->SetSpatialFilterRect(r[0], r[1], r[2], r[3]);
        }
        layer_->ResetReading();
        readErrors_ = o.readErrors;
        // An output may replace none of the files read (standard input was
        // copied, so writing over where it came from loses nothing).
        if (!spool_) {
            std::vector<std::string> files{path};
            char **list = ds_->GetFileList();
            for (char **p = list; p && *p; ++p) files.emplace_back(*p);
            CSLDestroy(list);
            addInputFiles(shown, files);
        }
    }
    ~OgrSource() override
    {
        if (sqlLayer_) ds_->ReleaseResultSet(sqlLayer_);
    }
    OGRFeatureDefn &schema() override { return *layer_->GetLayerDefn(); }
    const OGRSpatialReference *nativeCrs() const override { return layer_->GetSpatialRef(); }
    OGRwkbGeometryType geometryType() const override { return layer_->GetGeomType(); }
    long long countHint() override { return static_cast<long long>(layer_->GetFeatureCount(FALSE)); }
    bool filters() const override { return true; }
    bool extent(OGREnvelope &env) override
    {
        // Forced: drivers without a stored extent read the layer once.
        const bool ok = layer_->GetExtent(&env, TRUE) == OGRERR_NONE;
        layer_->ResetReading();
        return ok;
    }

protected:
    bool fetch(InFeature &f) override
    {
        for (;;) {
            // Every error counts, not only one that comes without a feature:
            // a Shapefile whose .shp is cut short gives each feature past the
            // cut with its attributes and no geometry, and an error.
            resetGdalErrors();
            f.ogr.reset(layer_->GetNextFeature());
            const std::optional<std::string> error = gdalErrorSinceReset();
            if (!f.ogr) {
                if (!error) return false;
                // OGR gave up on the layer; the feature it could not give has
                // no id, so the one before it is named.
                const std::string where = name_ + ", layer " + layerName_ + ", " +
                                          (fetched_ ? "after feature " + std::to_string(lastFid_) : "first feature");
                if (readErrors_ == ReadErrors::Fail) throw InputError(where + ": cannot be read: " + shown(*error));
                warn(where + ": cannot be read: " + shown(*error) + "; the rest of the layer is left out");
                return false;
            }
            ++fetched_;
            lastFid_ = f.ogr->GetFID();
            f.where = name_ + ", layer " + layerName_ + ", feature " + std::to_string(lastFid_);
            if (error) {
                if (readErrors_ == ReadErrors::Fail) throw InputError(f.where + ": cannot be read: " + shown(*error));
                warn(f.where + ": cannot be read: " + shown(*error) + "; feature skipped");
                continue;
            }
            f.shape = shapeFromOgr(f.ogr->GetGeometryRef(), f.where);
            return true;
        }
    }

private:
    static std::string shown(const std::string &error) { return error.empty() ? "OGR reports an error" : error; }
    std::string layerList()
    {
        std::string s;
        for (int i = 0; i < ds_->GetLayerCount(); ++i) s += (i ? ", " : "") + std::string(ds_->GetLayer(i)->GetName());
        return s;
    }
    std::unique_ptr<SpooledStdin> spool_;  // (outlives ds_: declared first)
    std::unique_ptr<GDALDataset> ds_;
    OGRLayer *layer_ = nullptr;
    OGRLayer *sqlLayer_ = nullptr;  // -sql's result, released before the data set closes
    ReadErrors readErrors_ = ReadErrors::Fail;
    long long fetched_ = 0;
    GIntBig lastFid_ = OGRNullFID;
};

std::string stemOf(const std::string &path)
{
    return fs::path(path).stem().string();
}

}  // namespace

namespace {

std::unique_ptr<FeatureSource> openSource(const InputOptions &o)
{
    const bool wktDriver = upper(o.driver) == "WKT";
    if (o.wkt) {
        std::string why;
        if (!parseWkt(trim(o.input), why)) throw InputError("<argument>: malformed WKT: " + why);
        return std::make_unique<WktSource>(std::make_unique<std::istringstream>(o.input), nullptr, "<argument>",
                                           "wkt");
    }
    if (o.input == "-") {
        // Standard input: WKT lines are read as they come; anything else is
        // handed to OGR.
        std::string first;
        while (std::getline(std::cin, first)) {
            const std::string t = trim(withoutBom(first));
            if (!t.empty() && t[0] != '#') break;
        }
        if (wktDriver || startsLikeWkt(trim(withoutBom(first))) || (!std::cin && trim(first).empty()))
            return std::make_unique<WktSource>(nullptr, &std::cin, "<stdin>", "stdin", withoutBom(first), true);
        auto spool = std::make_unique<SpooledStdin>(first + "\n", std::cin);
        const std::string path = spool->path();
        return std::make_unique<OgrSource>(path, "<stdin>", o, std::move(spool));
    }
    struct stat st {};
    const bool gdalPath = o.input.rfind("/vsi", 0) == 0 || o.input.find("://") != std::string::npos;
    if (gdalPath || ::stat(o.input.c_str(), &st) == 0) {
        if (!gdalPath && ::access(o.input.c_str(), R_OK) != 0)
            throw InputError("cannot read " + o.input + ": " + std::strerror(errno));
        if (wktDriver || (o.driver.empty() && extension(o.input) == ".WKT" && S_ISREG(st.st_mode))) {
            auto file = std::make_unique<std::ifstream>(o.input);
            if (!*file) throw InputError("cannot read " + o.input + ": " + std::strerror(errno));
            addInputFiles(o.input, {o.input});
            return std::make_unique<WktSource>(std::move(file), nullptr, o.input, stemOf(o.input));
        }
        return std::make_unique<OgrSource>(o.input, o.input, o);
    }
    // Not a file: WKT text, if it parses.
    std::string why = "it does not start with a geometry keyword";
    if (startsLikeWkt(trim(o.input)) && parseWkt(trim(o.input), why))
        return std::make_unique<WktSource>(std::make_unique<std::istringstream>(o.input), nullptr, "<argument>",
                                           "wkt");
    throw InputError("cannot read " + o.input + ": no such file, and not WKT text either (" + why + ")");
}

}  // namespace

std::unique_ptr<FeatureSource> FeatureSource::open(const InputOptions &o)
{
    auto source = openSource(o);
    const bool filtered = !o.where.empty() || !o.sql.empty() || !o.spat.empty();
    if (filtered && !source->filters())
        throw UsageError(source->name() + ": -where, -sql and -spat need a data set OGR reads, not WKT lines");
    if (!o.assignCrs.empty()) source->assignCrs(o.assignCrs, o.assignOption);
    return source;
}

}  // namespace gltool
