// Builds the example data set: contour lines of a synthetic terrain, traced
// by marching squares on a coarse grid, so they are as jagged as contouring
// makes them.
//
//   make_examples OUTDIR
//
// writes contours.wkt (one LINESTRING per line), contours.geojson (with the
// level of each line), contours.gpkg (the same lines placed in UTM zone 32N,
// ETRS89, with their level, whether each is an index contour, and a name), segments.wkt (the loose cell segments of the longest
// open line, shuffled, as contouring first produces them) and crossing.wkt
// (two segments that cross).
#include <cmath>
#include <memory>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>
#include <cstdio>
#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kNx = 60, kNy = 45;  // cells
constexpr double kCell = 20.0;     // metres

double terrain(double x, double y)
{
    auto hill = [](double px, double py, double cx, double cy, double h, double r) {
        const double dx = px - cx, dy = py - cy;
        return h * std::exp(-(dx * dx + dy * dy) / (2 * r * r));
    };
    double z = 200 + 0.05 * x;
    z += hill(x, y, 380, 520, 180, 170);
    z += hill(x, y, 820, 300, 140, 120);
    z += hill(x, y, 650, 700, -90, 110);  // a hollow
    z += 25 * std::sin(x / 90.0) * std::cos(y / 130.0);
    // Deterministic roughness, as survey data has.
    const unsigned h = static_cast<unsigned>(x * 73856093.0) ^ static_cast<unsigned>(y * 19349663.0);
    z += static_cast<double>(h % 1000) / 1000.0 * 6 - 3;
    return z;
}

struct Pt {
    double x, y;
};

// Where the contour crosses the edge between corners a and b; computed from
// the edge alone, so neighbouring cells get the same point bit for bit.
Pt onEdge(int ia, int ja, int ib, int jb, double za, double zb, double level)
{
    const double t = (level - za) / (zb - za);
    return Pt{(ia + t * (ib - ia)) * kCell, (ja + t * (jb - ja)) * kCell};
}

// Edge ids: horizontal edges (i,j)-(i+1,j) and vertical edges (i,j)-(i,j+1).
long edgeId(int i, int j, bool vertical)
{
    return (static_cast<long>(j) * (kNx + 1) + i) * 2 + (vertical ? 1 : 0);
}

struct Seg {
    long a, b;
    Pt pa, pb;
};

std::vector<Seg> marchingSquares(const std::vector<double> &z, double level)
{
    auto Z = [&](int i, int j) { return z[static_cast<std::size_t>(j * (kNx + 1) + i)]; };
    std::vector<Seg> segs;
    for (int j = 0; j < kNy; ++j)
        for (int i = 0; i < kNx; ++i) {
            const double z0 = Z(i, j), z1 = Z(i + 1, j), z2 = Z(i + 1, j + 1), z3 = Z(i, j + 1);
            // Crossed edges: bottom, right, top, left.
            struct E {
                long id;
                Pt p;
            };
            std::vector<E> cut;
            if ((z0 < level) != (z1 < level)) cut.push_back({edgeId(i, j, false), onEdge(i, j, i + 1, j, z0, z1, level)});
            if ((z1 < level) != (z2 < level))
                cut.push_back({edgeId(i + 1, j, true), onEdge(i + 1, j, i + 1, j + 1, z1, z2, level)});
            if ((z3 < level) != (z2 < level))
                cut.push_back({edgeId(i, j + 1, false), onEdge(i, j + 1, i + 1, j + 1, z3, z2, level)});
            if ((z0 < level) != (z3 < level)) cut.push_back({edgeId(i, j, true), onEdge(i, j, i, j + 1, z0, z3, level)});
            if (cut.size() == 2) {
                segs.push_back({cut[0].id, cut[1].id, cut[0].p, cut[1].p});
            } else if (cut.size() == 4) {
                // A saddle: pair the edges by the cell's mean.
                const bool centreHigh = (z0 + z1 + z2 + z3) / 4 >= level;
                const bool z0High = z0 >= level;
                if (centreHigh == z0High) {
                    segs.push_back({cut[0].id, cut[1].id, cut[0].p, cut[1].p});
                    segs.push_back({cut[2].id, cut[3].id, cut[2].p, cut[3].p});
                } else {
                    segs.push_back({cut[0].id, cut[3].id, cut[0].p, cut[3].p});
                    segs.push_back({cut[1].id, cut[2].id, cut[1].p, cut[2].p});
                }
            }
        }
    return segs;
}

// Joins cell segments sharing an edge into polylines.
std::vector<std::vector<Pt>> trace(const std::vector<Seg> &segs)
{
    std::multimap<long, std::size_t> at;
    for (std::size_t k = 0; k < segs.size(); ++k) {
        at.emplace(segs[k].a, k);
        at.emplace(segs[k].b, k);
    }
    std::vector<bool> used(segs.size(), false);
    std::vector<std::vector<Pt>> lines;
    auto extend = [&](std::vector<Pt> &line, long end) {
        for (;;) {
            bool found = false;
            auto range = at.equal_range(end);
            for (auto it = range.first; it != range.second; ++it) {
                const std::size_t k = it->second;
                if (used[k]) continue;
                used[k] = true;
                const bool forward = segs[k].a == end;
                line.push_back(forward ? segs[k].pb : segs[k].pa);
                end = forward ? segs[k].b : segs[k].a;
                found = true;
                break;
            }
            if (!found) return;
        }
    };
    for (std::size_t k = 0; k < segs.size(); ++k) {
        if (used[k]) continue;
        used[k] = true;
        std::vector<Pt> fwd{segs[k].pa, segs[k].pb};
        extend(fwd, segs[k].b);
        std::vector<Pt> back{segs[k].pa};
        extend(back, segs[k].a);
        std::vector<Pt> line(back.rbegin(), back.rend() - 1);
        line.insert(line.end(), fwd.begin(), fwd.end());
        if (line.size() >= 4) lines.push_back(line);
    }
    return lines;
}

// The contour lines as a GIS user has them: a GeoPackage layer in a projected
// CRS, with attributes. The local grid is placed at a real-looking spot of
// UTM zone 32N (easting 432000, northing 5512000).
bool writeGeoPackage(const std::string &path, const std::vector<std::pair<double, std::vector<Pt>>> &lines)
{
    GDALAllRegister();
    GDALDriver *driver = GetGDALDriverManager()->GetDriverByName("GPKG");
    if (!driver) return false;
    std::remove(path.c_str());
    std::unique_ptr<GDALDataset> ds(driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    if (!ds) return false;
    OGRSpatialReference srs;
    srs.importFromEPSG(25832);
    OGRLayer *layer = ds->CreateLayer("contours", &srs, wkbLineString, nullptr);
    if (!layer) return false;
    OGRFieldDefn level("level", OFTInteger), index("index", OFTInteger), name("name", OFTString);
    index.SetSubType(OFSTBoolean);
    layer->CreateField(&level);
    layer->CreateField(&index);
    layer->CreateField(&name);
    int n = 0;
    for (const auto &[z, line] : lines) {
        OGRFeature f(layer->GetLayerDefn());
        f.SetField("level", static_cast<int>(z));
        f.SetField("index", static_cast<int>(z) % 100 == 0 ? 1 : 0);
        f.SetField("name", ("contour " + std::to_string(++n) + ", " + std::to_string(static_cast<int>(z)) + " m").c_str());
        auto *ls = new OGRLineString;
        for (const Pt &p : line) ls->addPoint(432000 + p.x, 5512000 + p.y);
        f.SetGeometryDirectly(ls);
        if (layer->CreateFeature(&f) != OGRERR_NONE) return false;
    }
    return true;
}

std::string coord(const Pt &p, const char *sep)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f%s%.2f", p.x, sep, p.y);
    return buf;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_examples OUTDIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::vector<double> z;
    for (int j = 0; j <= kNy; ++j)
        for (int i = 0; i <= kNx; ++i) z.push_back(terrain(i * kCell, j * kCell));

    FILE *wkt = std::fopen((dir + "/contours.wkt").c_str(), "w");
    FILE *json = std::fopen((dir + "/contours.geojson").c_str(), "w");
    if (!wkt || !json) {
        std::fprintf(stderr, "make_examples: cannot write into %s\n", dir.c_str());
        return 1;
    }
    std::fprintf(wkt, "# contour lines of a synthetic terrain, every 20 m (metres, local grid)\n");
    std::fprintf(json, "{\"type\":\"FeatureCollection\",\"features\":[\n");
    bool first = true;
    std::vector<std::pair<double, std::vector<Pt>>> all;
    for (double level = 160; level <= 480; level += 20) {
        for (const auto &line : trace(marchingSquares(z, level))) {
            all.emplace_back(level, line);
            std::string w = "LINESTRING (";
            std::string c = "[";
            for (std::size_t i = 0; i < line.size(); ++i) {
                w += (i ? ", " : "") + coord(line[i], " ");
                c += std::string(i ? "," : "") + "[" + coord(line[i], ",") + "]";
            }
            std::fprintf(wkt, "%s)\n", w.c_str());
            std::fprintf(json, "%s{\"type\":\"Feature\",\"properties\":{\"level\":%g},\"geometry\":{\"type\":"
                               "\"LineString\",\"coordinates\":%s]}}",
                         first ? "" : ",\n", level, c.c_str());
            first = false;
        }
    }
    std::fprintf(json, "\n]}\n");
    std::fclose(wkt);
    std::fclose(json);
    if (!writeGeoPackage(dir + "/contours.gpkg", all)) {
        std::fprintf(stderr, "make_examples: cannot write %s/contours.gpkg\n", dir.c_str());
        return 1;
    }

    // The loose cell segments of the longest open contour line, shuffled and
    // some reversed, as contouring first produces them.
    std::vector<Pt> longest;
    double longestLevel = 0;
    for (double level = 160; level <= 480; level += 20)
        for (const auto &line : trace(marchingSquares(z, level))) {
            const bool open = line.front().x != line.back().x || line.front().y != line.back().y;
            if (open && line.size() > longest.size()) longest = line, longestLevel = level;
        }
    std::vector<std::pair<Pt, Pt>> segs;
    for (std::size_t i = 1; i < longest.size(); ++i) segs.emplace_back(longest[i - 1], longest[i]);
    std::mt19937 rng(7);
    std::shuffle(segs.begin(), segs.end(), rng);
    FILE *loose = std::fopen((dir + "/segments.wkt").c_str(), "w");
    std::fprintf(loose, "# the %g m contour line as marching squares leaves it: loose cell segments, shuffled\n",
                 longestLevel);
    std::string m = "MULTILINESTRING (";
    for (std::size_t k = 0; k < segs.size(); ++k) {
        const bool flip = rng() % 3 == 0;
        m += (k ? ", (" : "(") + coord(flip ? segs[k].second : segs[k].first, " ") + ", " +
             coord(flip ? segs[k].first : segs[k].second, " ") + ")";
    }
    std::fprintf(loose, "%s)\n", m.c_str());
    std::fclose(loose);

    FILE *cross = std::fopen((dir + "/crossing.wkt").c_str(), "w");
    std::fprintf(cross, "# a road and a river\nLINESTRING (120 80, 940 610)\nLINESTRING (200 700, 1010 90)\n");
    std::fclose(cross);
    return 0;
}
