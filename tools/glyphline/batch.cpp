#include "batch.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <numbers>
#include <vector>

#include "io/numbers.h"
#include "sphere/greatcircle.h"

namespace gltool {
namespace {

constexpr double kDegree = std::numbers::pi / 180;

std::string lower(std::string s)
{
    for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Splits one CSV row at commas. Quoted fields are kept whole, quotes
// included, so that they pass through as they came.
void splitRow(const std::string &row, std::vector<std::string_view> &fields)
{
    fields.clear();
    std::size_t start = 0;
    bool quoted = false;
    for (std::size_t i = 0; i <= row.size(); ++i) {
        if (i < row.size() && row[i] == '"') quoted = !quoted;
        if (i == row.size() || (row[i] == ',' && !quoted)) {
            fields.emplace_back(row.data() + start, i - start);
            start = i + 1;
        }
    }
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

bool parseNumber(std::string_view s, double &v)
{
    s = trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty();
}

void appendNumber(std::string &out, double v, int precision)
{
    out += formatNumber(v, precision);
}

}  // namespace

double courseDegrees(double lon1, double lat1, double lon2, double lat2)
{
    return glyphline::sphGetbrg(lon1, lat1, lon2, lat2);
}

std::pair<double, double> destinationDegrees(double lon, double lat, double distance, double course)
{
    // The library works in radians with longitudes positive westward.
    double outLon = 0, outLat = 0;
    glyphline::sphGetpt(-lon * kDegree, lat * kDegree, distance * kDegree, course * kDegree, &outLon, &outLat);
    // (+ 0.0 turns a longitude of -0 into 0.)
    return {-outLon / kDegree + 0.0, outLat / kDegree};
}

std::size_t runBatch(std::istream &in, std::ostream &out, const BatchOptions &o)
{
    const bool course = o.kind == BatchKind::Course;
    const std::array<std::string, 4> names =
        course ? std::array<std::string, 4>{"lon1", "lat1", "lon2", "lat2"}
               : std::array<std::string, 4>{"lon", "lat", "distance", "course"};
    const std::string added = course ? "course" : "dest_lon,dest_lat";
    // Which of the four values are latitudes.
    const std::array<bool, 4> isLatitude{false, true, false, course};

    std::array<std::size_t, 4> column{0, 1, 2, 3};
    std::vector<std::string_view> fields;
    std::string row, text;
    std::size_t line = 0, done = 0;
    bool first = true;
    double v[4];
    const auto fail = [&](const std::string &what) {
        throw BatchError(o.source + ":" + std::to_string(line) + ": " + what);
    };

    while (std::getline(in, row)) {
        ++line;
        if (!row.empty() && row.back() == '\r') row.pop_back();
        if (trim(row).empty()) continue;
        splitRow(row, fields);
        if (first) {
            first = false;
            double probe;
            const bool numbers = fields.size() >= 4 && std::all_of(fields.begin(), fields.end(), [&](std::string_view f) {
                                     return parseNumber(f, probe);
                                 });
            if (!numbers) {
                // A header: find the four columns by name.
                for (std::size_t k = 0; k < 4; ++k) {
                    const auto at = std::find_if(fields.begin(), fields.end(), [&](std::string_view f) {
                        std::string_view t = trim(f);
                        if (t.size() >= 2 && t.front() == '"' && t.back() == '"') t = t.substr(1, t.size() - 2);
                        return lower(std::string(t)) == names[k];
                    });
                    if (at == fields.end())
                        fail("no column " + names[k] + " in the header (columns " + names[0] + "," + names[1] + "," +
                             names[2] + "," + names[3] + " are needed, or four numbers per row without a header)");
                    column[k] = static_cast<std::size_t>(at - fields.begin());
                }
                out << row << ',' << added << '\n';
                continue;
            }
            out << names[0] << ',' << names[1] << ',' << names[2] << ',' << names[3];
            for (std::size_t k = 4; k < fields.size(); ++k) out << ",field" << k + 1;
            out << ',' << added << '\n';
        }
        for (std::size_t k = 0; k < 4; ++k) {
            if (column[k] >= fields.size()) fail("column " + names[k] + " is missing");
            if (!parseNumber(fields[column[k]], v[k]) || !std::isfinite(v[k]))
                fail("column " + names[k] + ": not a finite number: " + std::string(trim(fields[column[k]])));
            if (isLatitude[k] && (v[k] < -90 || v[k] > 90))
                fail("column " + names[k] + ": latitude outside -90..90: " + std::string(trim(fields[column[k]])));
        }
        text = row;
        text += ',';
        if (course) {
            appendNumber(text, courseDegrees(v[0], v[1], v[2], v[3]), o.precision);
        } else {
            const auto [lon, lat] = destinationDegrees(v[0], v[1], v[2], v[3]);
            appendNumber(text, lon, o.precision);
            text += ',';
            appendNumber(text, lat, o.precision);
        }
        text += '\n';
        out << text;
        ++done;
    }
    if (in.bad()) throw BatchError(o.source + ": read error");
    return done;
}

}  // namespace gltool
