/*
 * Collects lines, dots and chains of segments, and draws them as one SVG picture scaled to fit a
 * fixed canvas. The adding methods only store copies in items_ and note a legend entry, since the
 * scale depends on the extent of everything added. render works out that extent and then draws the
 * items in the order they were added, so later ones cover earlier ones. write saves what render
 * returns.
 */
#include "svg.h"

#include "io/atomic_output.h"
#include "io/errors.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>

namespace gltool {

// Entries are told apart by label alone: ten lines added under one label give one entry, with the
// colour of the first.
void SvgPicture::addLegend(const std::string &colour, const std::string &label)
{
    for (const auto &l : legend_)
        if (l.second == label) return;
    legend_.emplace_back(colour, label);
}

void SvgPicture::polyline(const Line &line, const std::string &colour, double width, bool vertices,
                          const std::string &label)
{
    items_.push_back({Item::Poly, {line}, colour, width, vertices});
    addLegend(colour, label);
}

// The radius goes into the item's size field, which holds the stroke width for a polyline.
void SvgPicture::points(const Line &pts, const std::string &colour, double radius, const std::string &label)
{
    items_.push_back({Item::Dots, {pts}, colour, radius, false});
    addLegend(colour, label);
}

void SvgPicture::chain(const std::vector<Line> &segments, const std::string &label)
{
    // The colour stays empty because render colours each segment by its place in the chain.
    items_.push_back({Item::Chain, segments, "", 2, false});
    addLegend("#3060d0", label + " (first)");
    addLegend("#d03030", label + " (last)");
}

namespace {

std::string fmt(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// Meant for text between tags: quotes pass unchanged, so the result does not suit an attribute
// value.
std::string escape(const std::string &s)
{
    std::string out;
    for (char c : s) {
        if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '&') out += "&amp;";
        else out += c;
    }
    return out;
}

// Blue to red by position in the chain.
std::string ramp(std::size_t i, std::size_t n)
{
    // A chain of one segment would divide by zero, so it takes the blue end. For the middle of
    // three, t is 0.5 and both red and blue come to 48 + 80 = 128, giving #803080.
    const double t = n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 0;
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", static_cast<int>(0x30 + t * (0xd0 - 0x30)), 0x30,
                  static_cast<int>(0xd0 - t * (0xd0 - 0x30)));
    return buf;
}

}  // namespace

std::string SvgPicture::render() const
{
    // The legend height reserves one row for the title and one per entry: two entries take 66,
    // which leaves 650 - 60 - 66 = 524 for the drawing.
    const double W = 900, H = 650, margin = 30, legendH = 22.0 * static_cast<double>(legend_.size() + 1);
    // Starting from reversed infinities lets the first finite point set all four bounds, and
    // leaves minX above maxX when there is none.
    double minX = std::numeric_limits<double>::infinity(), minY = minX, maxX = -minX, maxY = -minX;
    for (const Item &it : items_)
        for (const Line &l : it.lines)
            for (const PtXY &p : l) {
                // One NaN or infinite coordinate would spoil the scale for the whole picture, so
                // such points are left out here and again when drawing.
                if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
                minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
            }
    // The extent is that of the points drawn, and nothing else: a picture
    // with nothing in it shows the unit square.
    if (!(minX <= maxX)) minX = minY = 0, maxX = maxY = 1;
    // Distances are taken in halves, so that data spanning more than the
    // largest double (from -1.7e308 to 1.7e308) still gets a finite scale.
    const double halfX = std::max(maxX / 2 - minX / 2, 1e-12), halfY = std::max(maxY / 2 - minY / 2, 1e-12);
    // The smaller ratio keeps both directions inside the area with equal scales. Data 100 wide and
    // 50 high, under two legend entries, has halves of 50 and 25, so the scale is min(840 / 50,
    // 524 / 25) = 16.8. The floor of 1e-12 on the halves avoids a division by zero for a single
    // point or a straight vertical or horizontal line.
    const double scale = std::min((W - 2 * margin) / halfX, (H - 2 * margin - legendH) / halfY);  // per half unit
    // Centred in the drawing area below the legend; y grows northward.
    const double offX = (W - 2 * margin - halfX * scale) / 2;
    // In that example the width is filled and the height uses 420 of 524, so 52 is left free above
    // and below.
    const double offY = (H - 2 * margin - legendH - halfY * scale) / 2;
    auto sx = [&](double x) { return margin + offX + (x / 2 - minX / 2) * scale; };
    // SVG's y runs downward, so the height above minY is subtracted from the bottom edge.
    auto sy = [&](double y) { return H - margin - offY - (y / 2 - minY / 2) * scale; };

    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + fmt(W) + "\" height=\"" + fmt(H) +
                    "\" viewBox=\"0 0 " + fmt(W) + " " + fmt(H) + "\" font-family=\"sans-serif\" font-size=\"13\">\n"
                    "<defs><marker id=\"arrow\" viewBox=\"0 0 10 10\" refX=\"9\" refY=\"5\" markerWidth=\"4\" "
                    "markerHeight=\"4\" orient=\"auto-start-reverse\"><path d=\"M 0 0 L 10 5 L 0 10 z\" "
                    "fill=\"context-stroke\"/></marker></defs>\n"
                    "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    for (const Item &it : items_) {
        if (it.kind == Item::Poly) {
            std::string pts;
            // Polylines and dots hold exactly one line, so lines[0] exists. A point that is not
            // finite is dropped and its neighbours are joined directly.
            for (const PtXY &p : it.lines[0])
                if (std::isfinite(p.x) && std::isfinite(p.y)) pts += fmt(sx(p.x)) + "," + fmt(sy(p.y)) + " ";
            s += "<polyline fill=\"none\" stroke=\"" + it.colour + "\" stroke-width=\"" + fmt(it.size) +
                 "\" stroke-linejoin=\"round\" points=\"" + pts + "\"/>\n";
            if (it.vertices)
                for (const PtXY &p : it.lines[0])
                    if (std::isfinite(p.x) && std::isfinite(p.y))
                        s += "<circle cx=\"" + fmt(sx(p.x)) + "\" cy=\"" + fmt(sy(p.y)) + "\" r=\"2\" fill=\"" +
                             it.colour + "\"/>\n";
        } else if (it.kind == Item::Dots) {
            for (const PtXY &p : it.lines[0])
                if (std::isfinite(p.x) && std::isfinite(p.y))
                    s += "<circle cx=\"" + fmt(sx(p.x)) + "\" cy=\"" + fmt(sy(p.y)) + "\" r=\"" + fmt(it.size) +
                         "\" fill=\"" + it.colour + "\" stroke=\"black\" stroke-width=\"0.5\"/>\n";
        } else {
            for (std::size_t i = 0; i < it.lines.size(); ++i) {
                const Line &seg = it.lines[i];
                // Only the first two points of a segment are drawn. A skipped segment still counts
                // in i, so the others keep the colour of their true place.
                if (seg.size() < 2 || !std::isfinite(seg[0].x) || !std::isfinite(seg[0].y) ||
                    !std::isfinite(seg[1].x) || !std::isfinite(seg[1].y))
                    continue;
                s += "<line x1=\"" + fmt(sx(seg[0].x)) + "\" y1=\"" + fmt(sy(seg[0].y)) + "\" x2=\"" +
                     fmt(sx(seg[1].x)) + "\" y2=\"" + fmt(sy(seg[1].y)) + "\" stroke=\"" + ramp(i, it.lines.size()) +
                     "\" stroke-width=\"2\" marker-end=\"url(#arrow)\"/>\n";
            }
        }
    }
    double y = 22;
    s += "<text x=\"12\" y=\"" + fmt(y) + "\" font-weight=\"bold\">" + escape(title_) + "</text>\n";
    for (const auto &[colour, label] : legend_) {
        // Rows advance by 20 while 22 is reserved for each, so the last label stays above the
        // drawing area.
        y += 20;
        s += "<rect x=\"12\" y=\"" + fmt(y - 10) + "\" width=\"18\" height=\"10\" fill=\"" + colour + "\"/>";
        s += "<text x=\"36\" y=\"" + fmt(y) + "\">" + escape(label) + "</text>\n";
    }
    return s + "</svg>\n";
}

void SvgPicture::write(const std::string &path) const
{
    AtomicOutput file(path);
    {
        // The inner block closes the stream, and so flushes it, before commit is called; an
        // exception leaves commit uncalled.
        std::ofstream out(file.path());
        out << render();
        if (!out) throw UsageError("cannot write " + path);
    }
    file.commit();
}

}  // namespace gltool
