// A picture of an operation: the input line(s) and the result, scaled to
// fit, with a small legend. Plain SVG that opens in any browser.
#pragma once

#include <string>
#include <vector>

#include "io/shape.h"

namespace gltool {

class SvgPicture {
public:
    explicit SvgPicture(std::string title) : title_(std::move(title)) {}

    // A polyline with its vertices marked.
    void polyline(const Line &line, const std::string &colour, double width, bool vertices, const std::string &label);
    // Dots.
    void points(const Line &pts, const std::string &colour, double radius, const std::string &label);
    // Segments in order, each with an arrow for its direction, coloured from
    // blue (first) to red (last).
    void chain(const std::vector<Line> &segments, const std::string &label);

    std::string render() const;
    // Writes the picture to a file that appears only when complete.
    void write(const std::string &path) const;

private:
    struct Item {
        enum Kind { Poly, Dots, Chain } kind;
        std::vector<Line> lines;
        std::string colour;
        double size;
        bool vertices;
    };
    std::string title_;
    std::vector<Item> items_;
    std::vector<std::pair<std::string, std::string>> legend_;  // colour, text
    void addLegend(const std::string &colour, const std::string &label);
};

}  // namespace gltool
