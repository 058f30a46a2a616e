/*
 * Parses geometry text into Geometry values and prints results in the same three formats.
 * openInput wraps the source in a Source, settles the format from the argument, the file extension
 * or the first meaningful line, and gives the Source to one reader, which hands out a geometry per
 * successful next(). Detection has to run before the reader is built, because the reader takes its
 * starting line number from the lines that detection consumed. Text that the parsers reject is
 * raised as UsageError. On the way out, GeometryWriter puts separators ahead of a feature through
 * beginFeature, and finish closes the document.
 */
#include "geoio.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/linestring.hpp>
#include <boost/geometry/geometries/multi_linestring.hpp>
#include <boost/geometry/geometries/multi_point.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/io/wkt/wkt.hpp>
#include <nlohmann/json.hpp>

namespace bg = boost::geometry;

namespace gltool {

namespace {

using BgPoint = bg::model::d2::point_xy<double>;
using BgLine = bg::model::linestring<BgPoint>;
using BgMultiLine = bg::model::multi_linestring<BgLine>;
using BgMultiPoint = bg::model::multi_point<BgPoint>;

std::string upper(std::string s)
{
    // toupper is undefined for negative values other than EOF, and a plain char holding a byte
    // above 127 may be negative, hence the cast to unsigned char first.
    for (char &c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string trim(const std::string &s)
{
    const auto b = s.find_first_not_of(" \t\r\n");
    // A text of nothing but blanks has to leave here: b would be npos and the length computed
    // below would be meaningless.
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// The WKT keyword at the start of a text: LINESTRING, MULTIPOINT, ...
std::string wktKind(const std::string &text)
{
    // Stops at the first character that is not a letter, so "LineString (0 0, 1 1)" gives
    // LINESTRING and a text starting with "{" gives an empty keyword.
    std::size_t i = 0;
    while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]))) ++i;
    return upper(text.substr(0, i));
}

Line fromBg(const BgLine &l)
{
    Line out;
    out.reserve(l.size());
    for (const BgPoint &p : l) out.push_back(PtXY{p.x(), p.y()});
    return out;
}

// The WKT reader accepts positions with a missing coordinate; every
// position must have exactly an x and a y.
void checkPositions(const std::string &text, const std::string &where)
{
    // Only innermost parentheses hold positions. A later "(" overwrites open, and a ")" resets it,
    // so in "((0 0,1 1),(2 2,3 3))" the two inner groups are checked and the outermost ")" finds
    // no open group and is passed over.
    std::size_t open = std::string::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(') {
            open = i;
        } else if (text[i] == ')' && open != std::string::npos) {
            std::stringstream group(text.substr(open + 1, i - open - 1));
            std::string position;
            while (std::getline(group, position, ',')) {
                std::istringstream coords(position);
                std::string word;
                int n = 0;
                while (coords >> word) ++n;
                // Both "1" and "1 2 3" are refused here. Words are only counted; whether they are
                // numbers is left to the WKT reader that runs afterwards.
                if (n != 2)
                    throw UsageError(where + ": malformed WKT: expected a position of two numbers (x y), got \"" +
                                     trim(position) + "\"");
            }
            open = std::string::npos;
        }
    }
}

Geometry parseWkt(const std::string &text, const std::string &where)
{
    Geometry g;
    g.where = where;
    g.kind = wktKind(text);
    // Taken before the reader sees the text, so "LINESTRING EMPTY" comes back with its kind and no
    // lines. Callers must therefore be ready for an empty g.lines.
    if (upper(trim(text.substr(g.kind.size()))) == "EMPTY") return g;  // no lines at all
    checkPositions(text, where);
    try {
        if (g.kind == "LINESTRING") {
            BgLine l;
            bg::read_wkt(text, l);
            g.lines.push_back(fromBg(l));
        } else if (g.kind == "MULTILINESTRING") {
            BgMultiLine ml;
            bg::read_wkt(text, ml);
            for (const BgLine &l : ml) g.lines.push_back(fromBg(l));
        } else if (g.kind == "POINT") {
            BgPoint p;
            bg::read_wkt(text, p);
            g.lines.push_back(Line{PtXY{p.x(), p.y()}});
        } else if (g.kind == "MULTIPOINT") {
            BgMultiPoint mp;
            bg::read_wkt(text, mp);
            // All points go into a single line, one vertex each, unlike MULTILINESTRING, where
            // each part becomes a line of its own.
            Line pts;
            for (const BgPoint &p : mp) pts.push_back(PtXY{p.x(), p.y()});
            g.lines.push_back(pts);
        } else if (g.kind == "POLYGON" || g.kind == "MULTIPOLYGON" || g.kind == "GEOMETRYCOLLECTION") {
            // Read, but no operation takes them: the caller reports the kind.
        } else {
            throw UsageError(where + ": malformed WKT: expected LINESTRING, MULTILINESTRING, POINT or MULTIPOINT, got \"" +
                             text.substr(0, 30) + "\"");
        }
    } catch (const bg::read_wkt_exception &e) {
        // Translates the Boost exception so that callers have one error type to catch. The
        // UsageError thrown above for an unknown keyword is not caught here and passes through
        // unchanged.
        throw UsageError(where + ": malformed WKT: " + e.what());
    }
    return g;
}

// ---- GeoJSON ----------------------------------------------------------------

Line jsonLine(const nlohmann::json &coords, const std::string &where)
{
    if (!coords.is_array()) throw UsageError(where + ": GeoJSON coordinates: expected an array of positions");
    Line out;
    for (const auto &pos : coords) {
        if (!pos.is_array() || pos.size() < 2 || !pos[0].is_number() || !pos[1].is_number())
            throw UsageError(where + ": GeoJSON position: expected [x, y] numbers");
        // Members of a position after the second are dropped, so [7, 46, 1200] is read as x = 7, y
        // = 46.
        out.push_back(PtXY{pos[0].get<double>(), pos[1].get<double>()});
    }
    return out;
}

// Appends what it finds to out and recurses through the wrappers: a FeatureCollection into its
// features, a Feature into its geometry. One call can thus add several geometries or none, and
// they all carry the same where.
void jsonGeometries(const nlohmann::json &j, const std::string &where, std::vector<Geometry> &out)
{
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
        throw UsageError(where + ": GeoJSON: expected an object with a \"type\"");
    const std::string type = j["type"];
    if (type == "FeatureCollection") {
        if (!j.contains("features") || !j["features"].is_array())
            throw UsageError(where + ": GeoJSON FeatureCollection: expected a \"features\" array");
        for (const auto &f : j["features"]) jsonGeometries(f, where, out);
        return;
    }
    if (type == "Feature") {
        // Returning without adding anything means a caller can't assume that a parsed text
        // produced a geometry; GeoJsonReader::next loops for this reason.
        if (!j.contains("geometry") || j["geometry"].is_null()) return;  // a feature without geometry
        jsonGeometries(j["geometry"], where, out);
        return;
    }
    Geometry g;
    g.where = where;
    if (!j.contains("coordinates") && type != "GeometryCollection")
        throw UsageError(where + ": GeoJSON " + type + ": expected \"coordinates\"");
    if (type == "LineString") {
        g.kind = "LINESTRING";
        g.lines.push_back(jsonLine(j["coordinates"], where));
    } else if (type == "MultiLineString") {
        g.kind = "MULTILINESTRING";
        for (const auto &l : j["coordinates"]) g.lines.push_back(jsonLine(l, where));
    } else if (type == "Point") {
        g.kind = "POINT";
        // A Point has one bare position where jsonLine expects an array of them, so [3, 4] is
        // wrapped as [[3, 4]] and yields a line of one vertex.
        g.lines.push_back(jsonLine(nlohmann::json::array({j["coordinates"]}), where));
    } else if (type == "MultiPoint") {
        g.kind = "MULTIPOINT";
        g.lines.push_back(jsonLine(j["coordinates"], where));
    } else if (type == "Polygon" || type == "MultiPolygon" || type == "GeometryCollection") {
        // The kind is kept but lines stays empty, matching what parseWkt does for the same kinds,
        // so callers can treat both formats alike.
        g.kind = upper(type);
    } else {
        throw UsageError(where + ": GeoJSON: unknown type \"" + type + "\"");
    }
    out.push_back(std::move(g));
}

// Line and column of a byte offset, for parse errors.
std::string position(const std::string &text, std::size_t byte)
{
    // Both numbers count from 1 while byte counts from 0: in "ab\ncd", offset 4 is the "d" and
    // gives "2:2". An offset past the end stops at the end of the text.
    std::size_t line = 1, col = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return std::to_string(line) + ":" + std::to_string(col);
}

// ---- readers ----------------------------------------------------------------

class Source {
public:
    explicit Source(const std::string &source)
    {
        // The order of the tests matters: text that reads as WKT is never tried as a file name.
        // Opening fails here, at construction, and not at the first read.
        if (source == "-") {
            in_ = &std::cin;
            name_ = "<stdin>";
        } else if (looksLikeWkt(source)) {
            text_ = std::make_unique<std::istringstream>(source);
            in_ = text_.get();
            name_ = "<argument>";
        } else {
            file_ = std::make_unique<std::ifstream>(source);
            if (!*file_) throw UsageError("cannot read " + source + ": no such file, or not readable");
            in_ = file_.get();
            name_ = source;
        }
    }
    static bool looksLikeWkt(const std::string &s)
    {
        // The whole leading run of letters has to match a keyword, so "points.csv" gives POINTS
        // and stays a file name.
        const std::string k = wktKind(trim(s));
        return k == "LINESTRING" || k == "MULTILINESTRING" || k == "POINT" || k == "MULTIPOINT" || k == "POLYGON" ||
               k == "MULTIPOLYGON" || k == "GEOMETRYCOLLECTION";
    }
    // Lines of the input; the first one may have been looked at already.
    bool getline(std::string &line)
    {
        // A line held by peekFirst is handed out once, before the stream is read further; without
        // this the first geometry would be lost after detection. It comes back trimmed, as
        // peekFirst stored it.
        if (held_) {
            line = std::move(first_);
            held_ = false;
            return true;
        }
        return static_cast<bool>(std::getline(*in_, line));
    }
    // The first line that is not blank or a comment, left to be read again.
    const std::string &peekFirst()
    {
        // Standard input can't be rewound, so the line that ends the search is kept in first_ and
        // not put back. A second call reads nothing while that line is held, and at the end of the
        // input the result is an empty string.
        std::string line;
        while (!held_ && std::getline(*in_, line)) {
            skipped_.push_back(line);
            const std::string t = trim(line);
            if (!t.empty() && t[0] != '#') {
                first_ = t;
                // The line was pushed before it was examined. Taking it off again keeps it out of
                // the skipped count, since the reader will count it when it receives it from
                // getline.
                skipped_.pop_back();
                held_ = true;
            }
        }
        // Blank and comment lines before it count for line numbers only.
        skippedLines_ = skipped_.size();
        return first_;
    }
    std::size_t skippedLines() const { return skippedLines_; }
    const std::string &name() const { return name_; }

private:
    std::unique_ptr<std::ifstream> file_;
    std::unique_ptr<std::istringstream> text_;
    // Does not own the stream: it points to std::cin or to whichever of file_ and text_ was
    // created, so those must live as long as this object does.
    std::istream *in_ = nullptr;
    std::string name_;
    std::string first_;
    bool held_ = false;
    std::vector<std::string> skipped_;
    std::size_t skippedLines_ = 0;
};

class WktReader : public GeometryReader {
public:
    // The parameter has been moved from by the time the count is needed, so it is read through
    // src_. That works because src_ is declared before lineNo_ and is therefore initialised first;
    // swapping the declarations would break it.
    explicit WktReader(std::unique_ptr<Source> src) : src_(std::move(src)), lineNo_(src_->skippedLines()) {}
    bool next(Geometry &g) override
    {
        std::string line;
        while (src_->getline(line)) {
            ++lineNo_;
            const std::string t = trim(line);
            if (t.empty() || t[0] == '#') continue;
            g = parseWkt(t, src_->name() + ":" + std::to_string(lineNo_));
            return true;
        }
        return false;
    }

private:
    std::unique_ptr<Source> src_;
    std::size_t lineNo_ = 0;
};

// A whole GeoJSON document, or one JSON text per line (then read line by
// line, so that a long sequence streams); geometries are handed out one at
// a time.
class GeoJsonReader : public GeometryReader {
public:
    explicit GeoJsonReader(std::unique_ptr<Source> src) : src_(std::move(src)), lineNo_(src_->skippedLines()) {}
    bool next(Geometry &g) override
    {
        // A loop and not an if, because fill can succeed without adding a geometry, as for an
        // empty FeatureCollection. It ends when something is pending or the input is used up.
        while (next_ == pending_.size()) {
            pending_.clear();
            next_ = 0;
            if (!fill()) return false;
        }
        g = std::move(pending_[next_++]);
        return true;
    }

private:
    bool fill()
    {
        std::string line;
        while (src_->getline(line)) {
            ++lineNo_;
            if (trim(line).empty()) continue;
            const std::string where = src_->name() + ":" + std::to_string(lineNo_);
            // The first non-blank line decides the mode for good. If it is complete JSON by
            // itself, later lines are parsed one by one and a broken one is an error; a document
            // written on a single line takes this path too. Only that first line is parsed twice.
            if (perLine_ || (!decided_ && nlohmann::json::accept(line))) {
                decided_ = perLine_ = true;
                jsonGeometries(parse(line, lineNo_), where, pending_);
                return true;
            }
            // One document over several lines: the rest of the input is it.
            decided_ = true;
            // Line breaks are put back, since getline removes them and position needs them to
            // count lines.
            std::string doc = line + "\n";
            const std::size_t first = lineNo_;
            while (src_->getline(line)) doc += line + "\n";
            jsonGeometries(parse(doc, first), where, pending_);
            return true;
        }
        return false;
    }

    nlohmann::json parse(const std::string &text, std::size_t firstLine) const
    {
        try {
            return nlohmann::json::parse(text);
        } catch (const nlohmann::json::parse_error &e) {
            // The library counts bytes from 1 and position takes an offset from 0; the test keeps
            // a count of 0 from wrapping around.
            const std::string at = position(text, e.byte > 0 ? e.byte - 1 : 0);
            const std::size_t colon = at.find(':');
            const std::size_t line = firstLine + std::stoul(at.substr(0, colon)) - 1;
            std::string msg = e.what();
            const auto p = msg.find("syntax error");
            if (p != std::string::npos) msg = msg.substr(p);
            throw UsageError(src_->name() + ":" + std::to_string(line) + ":" + at.substr(colon + 1) +
                             ": malformed GeoJSON: " + msg);
        }
    }

    std::unique_ptr<Source> src_;
    std::size_t lineNo_ = 0;
    bool decided_ = false;
    bool perLine_ = false;
    std::vector<Geometry> pending_;
    std::size_t next_ = 0;
};

class CsvReader : public GeometryReader {
public:
    explicit CsvReader(std::unique_ptr<Source> src) : src_(std::move(src)), lineNo_(src_->skippedLines()) {}
    bool next(Geometry &g) override
    {
        Line line;
        std::string row;
        // Input line of the first vertex, so messages about the geometry point to where it begins
        // and not to the blank row that ended it.
        std::size_t start = 0;
        while (src_->getline(row)) {
            ++lineNo_;
            const std::string t = trim(row);
            if (t.empty()) {
                // A blank row ends a line only once it has vertices, so runs of blank rows create
                // no empty geometries. Comment rows are skipped without ending the line.
                if (!line.empty()) break;
                continue;
            }
            if (t[0] == '#') continue;
            double x = 0, y = 0;
            if (!parseRow(t, x, y)) {
                // One unreadable row is forgiven, and only as the first row of the input. sawRow_
                // lasts across calls, so text after a later blank row is an error and not a second
                // header.
                if (!sawRow_) {  // a header row
                    sawRow_ = true;
                    continue;
                }
                throw UsageError(src_->name() + ":" + std::to_string(lineNo_) +
                                 ": malformed CSV: expected two numbers x,y, got \"" + t + "\"");
            }
            sawRow_ = true;
            if (line.empty()) start = lineNo_;
            line.push_back(PtXY{x, y});
        }
        if (line.empty()) return false;
        g.kind = line.size() == 1 ? "POINT" : "LINESTRING";
        g.lines = {std::move(line)};
        g.where = src_->name() + ":" + std::to_string(start);
        return true;
    }

private:
    static bool parseRow(const std::string &t, double &x, double &y)
    {
        const auto comma = t.find(',');
        if (comma == std::string::npos) return false;
        // Splits at the first comma only. In "1,2,3" the second part is "2,3", where the
        // conversion stops at the comma, so the row is refused.
        return number(trim(t.substr(0, comma)), x) && number(trim(t.substr(comma + 1)), y);
    }
    static bool number(const std::string &s, double &v)
    {
        if (s.empty()) return false;
        char *end = nullptr;
        v = std::strtod(s.c_str(), &end);
        // The conversion must use up the whole text; "12m" leaves "m" behind and is not a number.
        return end && *end == '\0';
    }
    std::unique_ptr<Source> src_;
    std::size_t lineNo_ = 0;
    bool sawRow_ = false;
};

Format detect(const std::string &source, Source &src)
{
    // A known extension settles the format without touching the stream. Otherwise the first
    // meaningful line is peeked at, which is also how standard input is recognised.
    const auto dot = source.rfind('.');
    if (dot != std::string::npos) {
        const std::string ext = upper(source.substr(dot + 1));
        if (ext == "WKT") return Format::Wkt;
        if (ext == "GEOJSON" || ext == "JSON") return Format::GeoJson;
        if (ext == "CSV") return Format::Csv;
    }
    // By the first line that is not blank or a comment.
    const std::string &first = src.peekFirst();
    if (!first.empty() && (first[0] == '{' || first[0] == '[')) return Format::GeoJson;
    if (Source::looksLikeWkt(first)) return Format::Wkt;
    if (first.find(',') != std::string::npos) return Format::Csv;
    // The fallback also covers empty input, which then yields no geometries. Unrecognised text
    // gets the WKT parser's message, which lists the expected keywords.
    return Format::Wkt;
}

}  // namespace

Format parseFormat(const std::string &name)
{
    const std::string n = upper(name);
    if (n == "AUTO") return Format::Auto;
    if (n == "WKT") return Format::Wkt;
    if (n == "GEOJSON" || n == "JSON") return Format::GeoJson;
    if (n == "CSV") return Format::Csv;
    throw UsageError("unknown format \"" + name + "\": expected wkt, geojson or csv");
}

std::unique_ptr<GeometryReader> openInput(const std::string &source, Format format)
{
    auto src = std::make_unique<Source>(source);
    // Geometry text given directly is read as WKT even when the caller asked for another format.
    if (source != "-" && Source::looksLikeWkt(source)) format = Format::Wkt;
    if (format == Format::Auto) format = detect(source, *src);
    switch (format) {
    case Format::GeoJson:
        return std::make_unique<GeoJsonReader>(std::move(src));
    case Format::Csv:
        return std::make_unique<CsvReader>(std::move(src));
    default:
        return std::make_unique<WktReader>(std::move(src));
    }
}

// ---- writer ----------------------------------------------------------------------

GeometryWriter::GeometryWriter(std::ostream &out, Format format, int precision)
    : out_(out), format_(format == Format::Auto ? Format::Wkt : format), precision_(precision)
{
}

// Closes the document if the caller did not, so the stream passed to the constructor must outlive
// the writer.
GeometryWriter::~GeometryWriter()
{
    if (!finished_) finish();
}

std::string formatNumber(double v, int precision)
{
    // The precision counts significant digits, not decimals: with 4, 123456.789 is written as
    // 1.235e+05.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*g", precision, v);
    return buf;
}

std::string GeometryWriter::coords(const Line &line) const
{
    std::string s = "[";
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (i) s += ",";
        s += "[" + number(line[i].x) + "," + number(line[i].y) + "]";
    }
    return s + "]";
}

void GeometryWriter::beginFeature()
{
    // Separators go before a feature and not after it, because the writer can't know whether
    // another will follow. Every output method must call this exactly once before writing its
    // geometry.
    if (format_ == Format::GeoJson) {
        out_ << (first_ ? "{\"type\":\"FeatureCollection\",\"features\":[\n" : ",\n");
    } else if (format_ == Format::Csv) {
        if (!csvHeader_) out_ << "x,y\n";
        else out_ << "\n";  // a blank row separates geometries
        csvHeader_ = true;
    }
    first_ = false;
}

namespace {

std::string feature(const std::string &geometry, const std::string &properties)
{
    // Properties are pasted in as they are, so the caller has to pass valid JSON. The WKT and CSV
    // outputs leave them out.
    return "{\"type\":\"Feature\",\"geometry\":" + geometry + ",\"properties\":" + properties + "}";
}

template <class G>
void writeWkt(std::ostream &out, const G &g, int precision)
{
    std::ostringstream s;
    // The precision is set on a stream of its own, which leaves the formatting state of the
    // caller's stream untouched.
    s.precision(precision);
    s << bg::wkt(g);
    out << s.str() << "\n";
}

BgLine toBg(const Line &line)
{
    BgLine l;
    for (const PtXY &p : line) l.push_back(BgPoint(p.x, p.y));
    return l;
}

}  // namespace

void GeometryWriter::lineString(const Line &line, const std::string &properties)
{
    beginFeature();
    if (format_ == Format::GeoJson) {
        out_ << feature("{\"type\":\"LineString\",\"coordinates\":" + coords(line) + "}", properties);
    } else if (format_ == Format::Csv) {
        for (const PtXY &p : line) out_ << number(p.x) << "," << number(p.y) << "\n";
    } else {
        writeWkt(out_, toBg(line), precision_);
    }
}

void GeometryWriter::multiLineString(const std::vector<Line> &lines, const std::string &properties)
{
    beginFeature();
    if (format_ == Format::GeoJson) {
        std::string c = "[";
        for (std::size_t i = 0; i < lines.size(); ++i) c += (i ? "," : "") + coords(lines[i]);
        out_ << feature("{\"type\":\"MultiLineString\",\"coordinates\":" + c + "]}", properties);
    } else if (format_ == Format::Csv) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Parts are separated just as whole geometries are, so reading this CSV back gives
            // each part as a separate line.
            if (i) out_ << "\n";
            for (const PtXY &p : lines[i]) out_ << number(p.x) << "," << number(p.y) << "\n";
        }
    } else {
        BgMultiLine ml;
        for (const Line &l : lines) ml.push_back(toBg(l));
        writeWkt(out_, ml, precision_);
    }
}

void GeometryWriter::multiPoint(const Line &points, const std::string &properties)
{
    beginFeature();
    if (format_ == Format::GeoJson) {
        out_ << feature("{\"type\":\"MultiPoint\",\"coordinates\":" + coords(points) + "}", properties);
    } else if (format_ == Format::Csv) {
        for (const PtXY &p : points) out_ << number(p.x) << "," << number(p.y) << "\n";
    } else {
        BgMultiPoint mp;
        for (const PtXY &p : points) mp.push_back(BgPoint(p.x, p.y));
        writeWkt(out_, mp, precision_);
    }
}

void GeometryWriter::point(const std::optional<PtXY> &p, const std::string &properties)
{
    beginFeature();
    if (format_ == Format::GeoJson) {
        // A missing point still produces a feature, with a null geometry, so its properties are
        // kept.
        out_ << feature(p ? "{\"type\":\"Point\",\"coordinates\":[" + number(p->x) + "," + number(p->y) + "]}" : "null",
                        properties);
    } else if (format_ == Format::Csv) {
        if (p) out_ << number(p->x) << "," << number(p->y) << "\n";
    } else if (p) {
        writeWkt(out_, BgPoint(p->x, p->y), precision_);
    } else {
        out_ << "POINT EMPTY\n";
    }
}

void GeometryWriter::finish()
{
    if (finished_) return;
    finished_ = true;
    // If no feature was written, the opening is still owed and is written here, which makes the
    // result a valid empty collection.
    if (format_ == Format::GeoJson) out_ << (first_ ? "{\"type\":\"FeatureCollection\",\"features\":[" : "") << "\n]}\n";
    out_.flush();
}

}  // namespace gltool
