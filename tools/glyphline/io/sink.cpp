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
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include "atomic_output.h"
#include "errors.h"
#include "gdal_errors.h"
#include "messages.h"
#include "numbers.h"
#include "text.h"

namespace gltool {

namespace fs = std::filesystem;

namespace {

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

std::string outputDriverName(const OutputOptions &options)
{
    const GDALDriver *d = outputDriver(options);
    return d ? d->GetDescription() : "";
}

FeatureSink::FeatureSink(const OutputOptions &options, FeatureSource &source, OGRwkbGeometryType type,
                         std::vector<ResultField> fields, bool copyAttributes)
    : options_(options), type_(type), fields_(std::move(fields))
{
    const OutputMode mode = options_.mode();
    if (mode != OutputMode::Replace && options_.output.empty())
        throw UsageError("-update, -append and -overwrite need an output file (-o)");
    if (!options_.targetCrs.empty()) {
        target_ = std::make_unique<OGRSpatialReference>();
        if (target_->SetFromUserInput(options_.targetCrs.c_str()) != OGRERR_NONE)
            throw UsageError("-t_srs " + options_.targetCrs + ": not a CRS that GDAL knows");
        target_->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
        if (!source.crs())
            throw UsageError("-t_srs " + options_.targetCrs + ": " + source.name() +
                             " has no CRS to reproject from; give it with -s_srs");
        OGRSpatialReference from(*source.crs());
        from.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
        CPLErrorReset();
        toTarget_.reset(OGRCreateCoordinateTransformation(&from, target_.get()));
        if (!toTarget_)
            throw UsageError("-t_srs " + options_.targetCrs + ": no transformation from the CRS of " + source.name() +
                             (lastGdalError().empty() ? "" : " (" + lastGdalError() + ")"));
    }
    GDALDriver *driver = outputDriver(options_);
    if (!driver && mode != OutputMode::Replace)
        throw UsageError("-update, -append and -overwrite need an OGR format, not WKT text");
    if (!options_.output.empty()) {
        file_ = std::make_unique<AtomicOutput>(options_.output, mode != OutputMode::Replace);
        // The data set there now, all of whose files the new one replaces:
        // none may be an input's (x.dbf read as a table, written as x.shp).
        // An update changes a copy of them, read meanwhile from the files in
        // place (another layer of the same GeoPackage).
        if (!file_->direct()) replaced_ = existingFiles(options_.output);
        if (mode == OutputMode::Replace) file_->refuseInputs(replaced_);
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

    CPLStringList dsco, lco;
    for (const auto &s : options_.dsco) dsco.AddString(s.c_str());
    for (const auto &s : options_.lco) lco.AddString(s.c_str());
    const std::string path = file_ ? file_->path() : "/vsistdout/";
    if (mode != OutputMode::Replace && !replaced_.empty()) {
        // The existing data set is updated as a copy in the private
        // directory; it replaces the one in place only on success.
        file_->copyIn(replaced_);
        resetGdalErrors();
        ds_ = GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE, nullptr, nullptr, nullptr);
        if (!ds_)
            throw UsageError("cannot update " + options_.output + ": " +
                             gdalErrorSinceReset().value_or("OGR cannot open it for writing"));
        driver = ds_->GetDriver();
    }
    const std::string driverName = driver->GetDescription();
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

    if (!ds_) {
        CPLErrorReset();
        ds_ = driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, dsco.List());
        if (!ds_) {
            const std::string why = lastGdalError();
            throw UsageError("cannot write " + (file_ ? options_.output : "standard output") + " as " + driverName +
                             (why.empty() ? "" : " (" + why + ")") + (file_ ? "" : "; give -o FILE"));
        }
    }
    openLayer(source, type, csvWkt, lco.List());

    OGRFeatureDefn *outDefn = layer_->GetLayerDefn();
    auto isResult = [&](const char *name) {
        for (const auto &f : fields_)
            if (upper(f.name) == upper(name)) return true;
        return csvWkt && upper(name) == "WKT";
    };
    // A field of that name when appending to a layer that has it; a new
    // field otherwise.
    auto field = [&](OGRFieldDefn &defn) {
        if (appending_)
            if (const int k = outDefn->GetFieldIndex(defn.GetNameRef()); k >= 0) return k;
        if (layer_->CreateField(&defn) != OGRERR_NONE)
            throw UsageError("cannot create the field " + std::string(defn.GetNameRef()) + " in " + options_.output +
                             ": " + lastGdalError());
        return outDefn->GetFieldCount() - 1;
    };
    if (csvWkt) {
        OGRFieldDefn wkt("WKT", OFTString);
        wktField_ = field(wkt);
    }
    OGRFeatureDefn &in = source.schema();
    fieldMap_.assign(static_cast<std::size_t>(in.GetFieldCount()), -1);
    if (copyAttributes)
        for (int i = 0; i < in.GetFieldCount(); ++i) {
            OGRFieldDefn *fd = in.GetFieldDefn(i);
            if (isResult(fd->GetNameRef())) {
                warn("the input field " + std::string(fd->GetNameRef()) + " is replaced by the result field of that name");
                continue;
            }
            fieldMap_[static_cast<std::size_t>(i)] = field(*fd);
        }
    for (const auto &f : fields_) {
        OGRFieldDefn defn(f.name.c_str(), realsAsText_ && f.type == OFTReal ? OFTString : f.type);
        if (defn.GetType() == f.type) defn.SetSubType(f.subtype);
        resultIndex_.push_back(field(defn));
    }
    // Formats on a database (GeoPackage) commit every feature on its own
    // unless told otherwise, which makes a million features take minutes;
    // they are written in transactions of many features instead, as ogr2ogr
    // writes them. (The file appears only when complete either way.)
    if (ds_->TestCapability(ODsCTransactions) && ds_->StartTransaction() == OGRERR_NONE) inTransaction_ = true;
}

void FeatureSink::openLayer(FeatureSource &source, OGRwkbGeometryType type, bool csvWkt, char **lco)
{
    const OutputMode mode = options_.mode();
    // As ogr2ogr names it: -nln, else the input layer's name.
    std::string layerName = !options_.layerName.empty() ? options_.layerName : source.layerName();
    const OGRSpatialReference *crs = target_ ? target_.get() : source.crs();
    if (mode != OutputMode::Replace && ds_->GetLayerCount() > 0) {
        OGRLayer *existing = ds_->GetLayerByName(layerName.c_str());
        // A data set of one layer that holds no other (a Shapefile named
        // by its .shp, a GeoJSON) is that layer, whatever its name.
        const bool oneLayer = !ds_->TestCapability(ODsCCreateLayer) ||
                              std::string(ds_->GetDriver()->GetDescription()) == "ESRI Shapefile";
        if (!existing && ds_->GetLayerCount() == 1 && oneLayer) {
            existing = ds_->GetLayer(0);
            layerName = existing->GetName();
        }
        if (existing && mode == OutputMode::Update)
            throw UsageError(options_.output + " has a layer " + layerName +
                             " already: give -append to add to it, -overwrite to replace it, or -nln another name");
        if (existing && mode == OutputMode::Overwrite) {
            for (int i = 0; i < ds_->GetLayerCount(); ++i)
                if (ds_->GetLayer(i) == existing) {
                    if (ds_->DeleteLayer(i) != OGRERR_NONE)
                        throw UsageError("cannot replace the layer " + layerName + " in " + options_.output + ": " +
                                         lastGdalError());
                    break;
                }
            existing = nullptr;
        }
        if (existing) {
            const OGRSpatialReference *has = existing->GetSpatialRef();
            if ((has == nullptr) != (crs == nullptr) || (has && !has->IsSame(crs)))
                throw UsageError(options_.output + ", layer " + layerName + ": its CRS differs from the output's; " +
                                 "reproject with -t_srs, or write another layer");
            layer_ = existing;
            appending_ = true;
            return;
        }
    }
    OGRSpatialReference *srs = crs ? crs->Clone() : nullptr;
    layer_ = ds_->CreateLayer(layerName.c_str(), srs, csvWkt ? wkbNone : type, lco);
    if (srs) srs->Release();
    if (!layer_)
        throw UsageError("cannot create the layer " + layerName + " in " +
                         (options_.output.empty() ? std::string("standard output") : options_.output) + ": " +
                         lastGdalError());
}

FeatureSink::~FeatureSink()
{
    if (ds_) GDALClose(ds_);
}

void FeatureSink::setTextLayout(std::vector<std::size_t> values, bool geometry, std::string between)
{
    textValues_ = std::move(values);
    textGeometry_ = geometry;
    textBetween_ = std::move(between);
}

void FeatureSink::writeText(const std::string &wkt, const std::vector<FieldValue> &values)
{
    std::string line;
    for (std::size_t k = 0; k < textValues_.size(); ++k) {
        if (k) line += ' ';
        if (textValues_[k] >= values.size()) continue;
        std::visit(
            [&](const auto &v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, long long>)
                    line += std::to_string(v);
                else if constexpr (std::is_same_v<T, double>)
                    line += formatNumber(v, options_.precision);
                else if constexpr (std::is_same_v<T, std::string>)
                    line += v;
            },
            values[textValues_[k]]);
    }
    if (textGeometry_) line += (textValues_.empty() ? "" : textBetween_) + wkt;
    *text_ << line << "\n";
}

std::unique_ptr<OGRGeometry> FeatureSink::reprojected(const OGRGeometry &g, const InFeature *from) const
{
    std::unique_ptr<OGRGeometry> out(g.clone());
    if (out->transform(toTarget_.get()) != OGRERR_NONE)
        throw InputError((from ? from->where : std::string("a result")) + ": cannot be reprojected to -t_srs " +
                         options_.targetCrs);
    return out;
}

void FeatureSink::write(const InFeature *from, const Shape &shape, const std::vector<FieldValue> &values)
{
    if (toTarget_ && shape.kind != GeomKind::Empty) {
        if (auto g = shapeToOgr(shape); g && !g->IsEmpty()) {
            writeGeometry(from, reprojected(*g, from).get(), values);
            return;
        }
    }
    writeShape(from, shape, values);
}

void FeatureSink::write(const InFeature *from, const OGRGeometry *geometry, const std::vector<FieldValue> &values)
{
    if (toTarget_ && geometry && !geometry->IsEmpty()) {
        writeGeometry(from, reprojected(*geometry, from).get(), values);
        return;
    }
    writeGeometry(from, geometry, values);
}

void FeatureSink::writeShape(const InFeature *from, const Shape &shape, const std::vector<FieldValue> &values)
{
    if (text_) {
        writeText(shapeWkt(shape, options_.precision), values);
        return;
    }
    auto g = shapeToOgr(shape);
    pendingWkt_ = wktField_ >= 0 && g ? shapeWkt(shape, options_.precision) : std::string();
    writeFeature(from, std::move(g), values);
}

void FeatureSink::writeGeometry(const InFeature *from, const OGRGeometry *geometry, const std::vector<FieldValue> &values)
{
    const std::string where = from ? from->where : std::string("a result");
    if (!geometry || geometry->IsEmpty()) {
        pendingWkt_.clear();
        if (text_) {
            writeText(geometry ? geometry->exportToWkt() : std::string("GEOMETRYCOLLECTION EMPTY"), values);
            return;
        }
        writeFeature(from, geometry ? std::unique_ptr<OGRGeometry>(geometry->clone()) : nullptr, values);
        return;
    }
    const Shape s = shapeFromOgr(geometry, where);
    // A shape holds x and y only: Z and M go out with OGR's geometry.
    if (s.kind != GeomKind::Other && !geometry->Is3D() && !geometry->IsMeasured()) {
        writeShape(from, s, values);
        return;
    }
    // Kinds shapeWkt does not write, and Z and M: OGR's WKT.
    if (text_) {
        writeText(ogrWkt(*geometry, options_.precision), values);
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
            warn(name + ": " + std::to_string(leftOut_) + " feature" + (leftOut_ == 1 ? "" : "s") +
                 " without geometry left out (FlatGeobuf holds none); the first: " + firstLeftOut_);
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
    // An update's copy holds the old data set's files and more: none of
    // them is left behind.
    if (file_) file_->commit(options_.mode() == OutputMode::Replace ? replaced_ : std::vector<std::string>{});
}

}  // namespace gltool
