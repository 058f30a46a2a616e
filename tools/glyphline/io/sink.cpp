#include "sink.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include <cpl_error.h>
#include <cpl_string.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include "atomic_output.h"
#include "errors.h"
#include "gdal_errors.h"
#include "numbers.h"

namespace gltool {

namespace fs = std::filesystem;

namespace {

std::string upper(std::string s)
{
    for (char &c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool hasOption(const std::vector<std::string> &opts, const char *key)
{
    const std::string k = std::string(key) + "=";
    for (const auto &o : opts)
        if (upper(o).rfind(k, 0) == 0) return true;
    return false;
}

struct UnknownDriver : UsageError {
    using UsageError::UsageError;
};

bool writesVectors(GDALDriver *d)
{
    return d->GetMetadataItem(GDAL_DCAP_VECTOR) && d->GetMetadataItem(GDAL_DCAP_CREATE);
}

// The driver for the output, as ogr2ogr picks it: -f by name, otherwise the
// first vector driver that lists the output file's extension. Null means
// WKT text.
GDALDriver *findOutputDriver(const OutputOptions &o)
{
    auto *manager = GetGDALDriverManager();
    if (!o.format.empty()) {
        if (upper(o.format) == "WKT") return nullptr;
        GDALDriver *d = manager->GetDriverByName(o.format.c_str());
        if (!d || !writesVectors(d))
            throw UnknownDriver("unknown output format \"" + o.format +
                             "\": give WKT or the name of an OGR driver that writes vectors (GPKG, \"ESRI "
                             "Shapefile\", GeoJSON, FlatGeobuf, CSV, ...)");
        return d;
    }
    if (o.output.empty()) return nullptr;
    std::string ext = fs::path(o.output).extension().string();
    if (!ext.empty()) ext = upper(ext.substr(1));
    if (ext == "WKT") return nullptr;
    for (int i = 0; i < manager->GetDriverCount(); ++i) {
        GDALDriver *d = manager->GetDriver(i);
        if (!writesVectors(d)) continue;
        const char *exts = d->GetMetadataItem(GDAL_DMD_EXTENSIONS);
        if (!exts) exts = d->GetMetadataItem(GDAL_DMD_EXTENSION);
        if (!exts) continue;
        const CPLStringList list(CSLTokenizeString(exts));
        for (int k = 0; k < list.size(); ++k)
            if (!ext.empty() && upper(list[k]) == ext) return d;
    }
    throw UnknownDriver("cannot tell the output format from the name " + o.output +
                        ": give -f with an OGR driver name, or -f WKT");
}

// The same, with every driver when the common ones have none that fits.
GDALDriver *outputDriver(const OutputOptions &o)
{
    try {
        return findOutputDriver(o);
    } catch (const UnknownDriver &) {
        if (!registerAllDrivers()) throw;
    }
    return findOutputDriver(o);
}

// The files of the data set OGR finds at `target`, if any (a Shapefile's
// .shp, .shx, .dbf and its .prj, .cpg, .qix, ... beside them).
std::vector<std::string> existingFiles(const std::string &target)
{
    std::vector<std::string> files;
    VSIStatBufL st;
    if (VSIStatL(target.c_str(), &st) != 0 || !VSI_ISREG(st.st_mode)) return files;
    CPLPushErrorHandler(CPLQuietErrorHandler);
    GDALDatasetH ds = GDALOpenEx(target.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
    CPLPopErrorHandler();
    CPLErrorReset();
    if (!ds) return files;
    char **list = GDALGetFileList(ds);
    for (char **p = list; p && *p; ++p) files.emplace_back(*p);
    CSLDestroy(list);
    GDALClose(ds);
    return files;
}

// OGR's ISO WKT of a geometry, its numbers rewritten as formatNumber writes
// them (OGR's 17 digits read back exactly, but write 0.1 as
// 0.10000000000000001) and a space after each comma, as shapeWkt writes.
std::string ogrWkt(const OGRGeometry &g, int precision)
{
    OGRWktOptions o;
    o.variant = wkbVariantIso;
    o.precision = 17;
    o.round = false;
    o.format = OGRWktFormat::G;
    const std::string raw = g.exportToWkt(o);
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size();) {
        const char c = raw[i];
        if (c == ',') {
            out += ", ";
            ++i;
        } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.') {
            const std::size_t end = raw.find_first_of(" ,()", i);
            const std::string token = raw.substr(i, end == std::string::npos ? std::string::npos : end - i);
            out += formatNumber(std::strtod(token.c_str(), nullptr), precision);
            i += token.size();
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

}  // namespace

FeatureSink::FeatureSink(const OutputOptions &options, FeatureSource &source, OGRwkbGeometryType type,
                         std::vector<ResultField> fields, bool copyAttributes)
    : options_(options), type_(type), fields_(std::move(fields))
{
    GDALDriver *driver = outputDriver(options_);
    if (!options_.output.empty()) {
        file_ = std::make_unique<AtomicOutput>(options_.output);
        // The data set there now, all of whose files the new one replaces:
        // none may be an input's (x.dbf read as a table, written as x.shp).
        if (!file_->direct()) replaced_ = existingFiles(options_.output);
        file_->refuseInputs(replaced_);
    }
    if (!driver) {
        if (file_) {
            auto *f = new std::ofstream(file_->path());
            ownedText_.reset(f);
            if (!*f) throw UsageError("cannot write " + options_.output);
            text_ = f;
        } else {
            text_ = &std::cout;
        }
        return;
    }

    const std::string driverName = driver->GetDescription();
    const std::string path = file_ ? file_->path() : "/vsistdout/";
    CPLStringList dsco, lco;
    for (const auto &s : options_.dsco) dsco.AddString(s.c_str());
    for (const auto &s : options_.lco) lco.AddString(s.c_str());
    // GeoJSON writes 15 significant digits unless told otherwise, which
    // loses the last bits of a coordinate; 17 always read back the same.
    if (driverName == "GeoJSON" && !hasOption(options_.lco, "SIGNIFICANT_FIGURES") &&
        !hasOption(options_.lco, "COORDINATE_PRECISION"))
        lco.AddString(("SIGNIFICANT_FIGURES=" + std::to_string(options_.precision ? options_.precision : 17)).c_str());
    // FlatGeobuf sorts features along its spatial index, which needs them
    // all at once and loses their order; by default, write them as they come.
    if (driverName == "FlatGeobuf" && !hasOption(options_.lco, "SPATIAL_INDEX")) lco.AddString("SPATIAL_INDEX=NO");
    // GDAL's FlatGeobuf writer skips a feature without geometry (null or
    // empty) and reports success; such features are counted here instead,
    // and the count is told.
    dropsEmpty_ = driverName == "FlatGeobuf";
    // CSV: the geometry goes into a WKT column written by shapeWkt, exactly,
    // unless the user asks the driver for its own geometry columns; a layer
    // without geometry gets no such column.
    const bool csv = driverName == "CSV";
    const bool csvWkt = csv && type != wkbNone && !hasOption(options_.lco, "GEOMETRY");
    // The CSV driver writes real fields with 15 significant digits, which
    // loses the last bits; result fields of reals are therefore written as
    // formatNumber's text, as the WKT is.
    realsAsText_ = csv;
    // A text column that looks like a number (a CSV's columns come in as
    // text when nothing says otherwise) is written as it came, without
    // quotes; quotes stay where a value needs them.
    if (csv && !hasOption(options_.lco, "STRING_QUOTING")) lco.AddString("STRING_QUOTING=IF_NEEDED");

    CPLErrorReset();
    ds_ = driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, dsco.List());
    if (!ds_) {
        const std::string why = lastGdalError();
        throw UsageError("cannot write " + (file_ ? options_.output : "standard output") + " as " + driverName +
                         (why.empty() ? "" : " (" + why + ")") + (file_ ? "" : "; give -o FILE"));
    }
    const std::string layerName = !options_.layerName.empty() ? options_.layerName
                                  : file_ ? fs::path(options_.output).stem().string()
                                          : source.layerName();
    OGRSpatialReference *srs = source.crs() ? source.crs()->Clone() : nullptr;
    layer_ = ds_->CreateLayer(layerName.c_str(), srs, csvWkt ? wkbNone : type, lco.List());
    if (srs) srs->Release();
    if (!layer_) throw UsageError("cannot create the layer " + layerName + " in " + options_.output + ": " + lastGdalError());

    auto isResult = [&](const char *name) {
        for (const auto &f : fields_)
            if (upper(f.name) == upper(name)) return true;
        return csvWkt && upper(name) == "WKT";
    };
    int next = 0;
    auto create = [&](OGRFieldDefn &defn) {
        if (layer_->CreateField(&defn) != OGRERR_NONE)
            throw UsageError("cannot create the field " + std::string(defn.GetNameRef()) + " in " + options_.output +
                             ": " + lastGdalError());
        return next++;
    };
    if (csvWkt) {
        OGRFieldDefn wkt("WKT", OFTString);
        wktField_ = create(wkt);
    }
    OGRFeatureDefn &in = source.schema();
    fieldMap_.assign(static_cast<std::size_t>(in.GetFieldCount()), -1);
    if (copyAttributes)
        for (int i = 0; i < in.GetFieldCount(); ++i) {
            OGRFieldDefn *fd = in.GetFieldDefn(i);
            if (isResult(fd->GetNameRef())) {
                std::fprintf(stderr, "glyphline: warning: the input field %s is replaced by the result field of that name\n",
                             fd->GetNameRef());
                continue;
            }
            fieldMap_[static_cast<std::size_t>(i)] = create(*fd);
        }
    for (const auto &f : fields_) {
        OGRFieldDefn defn(f.name.c_str(), realsAsText_ && f.type == OFTReal ? OFTString : f.type);
        if (defn.GetType() == f.type) defn.SetSubType(f.subtype);
        resultIndex_.push_back(create(defn));
    }
    // Formats on a database (GeoPackage) commit every feature on its own
    // unless told otherwise, which makes a million features take minutes;
    // they are written in transactions of many features instead, as ogr2ogr
    // writes them. (The file appears only when complete either way.)
    if (ds_->TestCapability(ODsCTransactions) && ds_->StartTransaction() == OGRERR_NONE) inTransaction_ = true;
}

FeatureSink::~FeatureSink()
{
    if (ds_) GDALClose(ds_);
}

void FeatureSink::write(const InFeature *from, const Shape &shape, const std::vector<FieldValue> &values)
{
    if (text_) {
        *text_ << shapeWkt(shape, options_.precision) << "\n";
        return;
    }
    auto g = shapeToOgr(shape);
    pendingWkt_ = wktField_ >= 0 && g ? shapeWkt(shape, options_.precision) : std::string();
    writeFeature(from, std::move(g), values);
}

void FeatureSink::write(const InFeature *from, const OGRGeometry *geometry, const std::vector<FieldValue> &values)
{
    const std::string where = from ? from->where : std::string("a result");
    if (!geometry || geometry->IsEmpty()) {
        pendingWkt_.clear();
        if (text_) {
            *text_ << (geometry ? geometry->exportToWkt() : std::string("GEOMETRYCOLLECTION EMPTY")) << "\n";
            return;
        }
        writeFeature(from, geometry ? std::unique_ptr<OGRGeometry>(geometry->clone()) : nullptr, values);
        return;
    }
    const Shape s = shapeFromOgr(geometry, where);
    // A shape holds x and y only: Z and M go out with OGR's geometry.
    if (s.kind != GeomKind::Other && !geometry->Is3D() && !geometry->IsMeasured()) {
        write(from, s, values);
        return;
    }
    // Kinds shapeWkt does not write, and Z and M: OGR's WKT.
    if (text_) {
        *text_ << ogrWkt(*geometry, options_.precision) << "\n";
        return;
    }
    pendingWkt_ = wktField_ >= 0 ? ogrWkt(*geometry, options_.precision) : std::string();
    writeFeature(from, std::unique_ptr<OGRGeometry>(geometry->clone()), values);
}

void FeatureSink::writeFeature(const InFeature *from, std::unique_ptr<OGRGeometry> geometry,
                               const std::vector<FieldValue> &values)
{
    OGRFeature out(layer_->GetLayerDefn());
    if (from && from->ogr && !fieldMap_.empty()) out.SetFrom(from->ogr.get(), fieldMap_.data(), TRUE);
    out.SetFID(OGRNullFID);
    if (wktField_ >= 0) {
        if (!pendingWkt_.empty()) out.SetField(wktField_, pendingWkt_.c_str());
        geometry.reset();
    }
    out.SetGeometryDirectly(geometry.release());
    for (std::size_t i = 0; i < resultIndex_.size() && i < values.size(); ++i) {
        const int k = resultIndex_[i];
        std::visit(
            [&](const auto &v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::monostate>)
                    out.SetFieldNull(k);
                else if constexpr (std::is_same_v<T, long long>)
                    out.SetField(k, static_cast<GIntBig>(v));
                else if constexpr (std::is_same_v<T, double>) {
                    if (realsAsText_)
                        out.SetField(k, formatNumber(v, options_.precision).c_str());
                    else
                        out.SetField(k, v);
                }
                else
                    out.SetField(k, v.c_str());
            },
            values[i]);
    }
    if (dropsEmpty_ && (!out.GetGeometryRef() || out.GetGeometryRef()->IsEmpty())) {
        if (leftOut_++ == 0) firstLeftOut_ = from ? from->where : std::string("a result without geometry");
        return;
    }
    ++written_;
    CPLErrorReset();
    if (inTransaction_ && ++pending_ == kTransactionSize) {
        pending_ = 0;
        if (ds_->CommitTransaction() != OGRERR_NONE || ds_->StartTransaction() != OGRERR_NONE)
            throw UsageError("cannot write " + (options_.output.empty() ? std::string("standard output") : options_.output) +
                             ": " + lastGdalError());
        CPLErrorReset();
    }
    if (layer_->CreateFeature(&out) != OGRERR_NONE)
        throw UsageError((from ? from->where : std::string("a result")) + ": cannot write it to " +
                         (options_.output.empty() ? std::string("standard output") : options_.output) + ": " +
                         lastGdalError());
}

void FeatureSink::commit()
{
    if (text_) {
        text_->flush();
        if (!*text_) throw UsageError("cannot write " + (options_.output.empty() ? "standard output" : options_.output));
        ownedText_.reset();
        text_ = nullptr;
    } else if (ds_) {
        const std::string name = options_.output.empty() ? "standard output" : options_.output;
        if (leftOut_ > 0 && written_ == 0)
            throw UsageError("cannot write " + name + ": FlatGeobuf holds no feature without geometry, and no "
                             "feature has one; choose another format");
        if (leftOut_ > 0)
            std::fprintf(stderr, "glyphline: warning: %s: %lld feature%s without geometry left out (FlatGeobuf "
                                 "holds none); the first: %s\n",
                         name.c_str(), leftOut_, leftOut_ == 1 ? "" : "s", firstLeftOut_.c_str());
        CPLErrorReset();
        if (inTransaction_ && ds_->CommitTransaction() != OGRERR_NONE)
            throw UsageError("cannot finish " + (options_.output.empty() ? "standard output" : options_.output) + ": " +
                             lastGdalError());
        inTransaction_ = false;
        GDALClose(ds_);
        ds_ = nullptr;
        layer_ = nullptr;
        if (CPLGetLastErrorType() >= CE_Failure)
            throw UsageError("cannot finish " + (options_.output.empty() ? "standard output" : options_.output) + ": " +
                             lastGdalError());
    }
    if (file_) file_->commit(replaced_);
}

}  // namespace gltool
