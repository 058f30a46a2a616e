// A C++ program outside the project that uses the installed C++ interface:
// all lines and rings of loose segments, a line smoothed in pieces, a
// great-circle course in degrees, and the version. Exit status 0 only when
// each result is the one worked out by hand.
#include <glyphline/glyphline.hpp>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

int fail(const char *what)
{
    std::fprintf(stderr, "consumer_cxx: %s\n", what);
    return 1;
}

}  // namespace

int main(int argc, char **argv)
{
    // The version the program was built against is the library's, and the
    // one the build expected (argv[1], when given).
    if (std::strcmp(glyphline::kVersionString, GLYPHLINE_VERSION_STRING) != 0) return fail("version macros differ");
    if (argc > 1 && std::strcmp(argv[1], glyphline::kVersionString) != 0) return fail("unexpected version");

    // A line given out of order and backwards, and a triangle: two chains.
    // Only (0,0) is a free end, so the line starts there and runs to (3,0).
    const std::vector<SegXY> segs = {
        {2, 0, 1, 0}, {0, 0, 1, 0}, {2, 0, 3, 0}, {10, 10, 11, 10}, {11, 10, 11, 11}, {11, 11, 10, 10}};
    const std::vector<glyphline::Chain> chains = glyphline::allChains(segs, 1.0);
    if (chains.size() != 2) return fail("allChains: not two chains");
    const glyphline::Chain &line = chains[0];
    if (line.closed || line.points.size() != 4) return fail("allChains: the line is not 4 open points");
    for (std::size_t i = 0; i < 4; ++i)
        if (line.points[i].x != double(i) || line.points[i].y != 0) return fail("allChains: the line's points");
    // Segment 1 as given, segment 0 turned round, segment 2 as given.
    if (line.links.size() != 3 || line.links[0].segment != 1 || line.links[0].reversed ||
        line.links[1].segment != 0 || !line.links[1].reversed || line.links[2].segment != 2 || line.links[2].reversed)
        return fail("allChains: the line's links");
    const glyphline::Chain &ring = chains[1];
    if (!ring.closed || ring.points.size() != 4 || ring.points.front().x != ring.points.back().x ||
        ring.points.front().y != ring.points.back().y)
        return fail("allChains: the ring");

    // A straight line of 20 vertices in pieces of 6 sharing one vertex:
    // 4 pieces, a line from the first vertex exactly to the last, on y = 0.
    std::vector<PtXY> straight;
    for (int i = 0; i < 20; ++i) straight.push_back({double(i), 0.0});
    auto state = std::make_unique<glyphline::ModuleState>();
    const glyphline::PiecesResult r = glyphline::smoothInPieces(*state, straight);
    if (r.status != glyphline::PiecesStatus::Ok) return fail("smoothInPieces: not Ok");
    if (r.stats.pieces != 4) return fail("smoothInPieces: not 4 pieces");
    if (r.line.front().x != 0 || r.line.front().y != 0 || r.line.back().x != 19 || r.line.back().y != 0)
        return fail("smoothInPieces: ends");
    for (const PtXY &p : r.line)
        if (std::fabs(p.y) > 1e-9 || p.x < 0 || p.x > 19) return fail("smoothInPieces: off the line");
    if (r.stats.maxTurn > 1e-6) return fail("smoothInPieces: a straight line turns");

    // Due east along the equator.
    const double course = glyphline::courseDegrees(0, 0, 90, 0);
    if (std::fabs(course - 90) > 1e-6) return fail("courseDegrees(0, 0, 90, 0) is not 90");
    const auto [lon, lat] = glyphline::destinationDegrees(0, 0, 90, 90);
    if (std::fabs(lon - 90) > 1e-6 || std::fabs(lat) > 1e-6) return fail("destinationDegrees");

    std::printf("glyphline %s (C++): %zu chains, %zu smoothed points in %d pieces, course %.6f\n",
                glyphline::kVersionString, chains.size(), r.line.size(), int(r.stats.pieces), course);
    return 0;
}
