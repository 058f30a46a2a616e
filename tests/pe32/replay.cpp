// A seeded replay of every export: at least 20,000 calls each, with inputs
// drawn from a fixed-seed generator that gives the same numbers in a 32-bit
// and a 64-bit program, and module-state sequences as a host makes them
// (InitContc, AddContc calls, doBezier on the contour, then BuildEqPtListv
// over the turns doBezier left). Every call leaves a record: its result, every
// output it wrote (counts, codes, coordinates, statistics, each written
// array slot, bit for bit) and whether the slots just past them are intact.
//
//   replay --dll glyphline.dll [--x87 0x027F]   the DLL through the PE loader
//   replay --so libglyphline.so                 a Linux build through dlopen
//   replay.exe --so glyphline.dll               built for Windows: the DLL
//                                               through LoadLibrary (under
//                                               Wine), every export resolved
//                                               by name and by ordinal
//   replay --records FILE                       FILE's records, no calls
// with --part K/N to make only the K-th of N shares of the calls (groups of
// exports; the runs compared must make the same share), then any of:
//   --write FILE     keep the records
//   --same-as FILE   every record must be identical to FILE's
//   --near FILE      compare with FILE's records (the DLL's) within the
//                    bounds below, printing for each export the share of
//                    identical records and the largest difference in ulp
//   --wine FILE      the same against FILE's records of the DLL run under
//                    Wine, with Wine's C runtime's mathematics, within the
//                    bounds of kWineBounds
#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "glyphline.h"
#include "golden/runner.h"
#include "host/export_table.h"

// The PE loader runs the DLL in a 32-bit Linux process.
#if defined(__i386__) && !defined(_WIN32)
#define REPLAY_PE32_LOADER 1
#else
#define REPLAY_PE32_LOADER 0
#endif

#if REPLAY_PE32_LOADER
#include "pe32_exports.h"
#include "pe32_loader.h"
#endif

namespace {

constexpr int kCalls = 20000;  // per export (AddContc gets several per contour)
constexpr std::uint64_t kSeed = 0x676c7970686c696eULL;

// Exports by ordinal.
enum Fn : std::uint8_t {
    kAddContc = 1, kBuildEqPtListc, kGetSegLen, kInitContc, kSortPolys, kBuildEqPtListv, kDoBezier,
    kGetang1, kInitbez, kGetang, kChkint, kLineInters, kRotateNode, kSphGetbrg, kSphGetpt,
};
constexpr int kExports = 15;
const char *const kNames[kExports + 1] = {"",          "AddContc", "BuildEqPtListc", "GetSegLen",  "InitContc",
                                          "SortPolys", "BuildEqPtListv", "doBezier", "getang1", "initbez",
                                          "getang",    "chkint",   "LineInters",     "RotateNode", "sphGetbrg",
                                          "sphGetpt"};

// The DLL against the native library (the 64-bit Linux C library's
// mathematics): the largest difference allowed, in ulp of the data's scale
// (see ulpDistance). The six exports that call no mathematics function but
// sqrt (correctly rounded everywhere) must be identical, as must initbez and
// chkint. The others inherit the last-bit differences between the 32-bit and
// the 64-bit C libraries' sin, cos, atan2, asin and pow. Each bound is twice
// the largest difference measured on these calls, rounded up to a power of
// two (measured when the contours were one run of 20,000; the calls of its
// later quarters, drawn since, stay within them). The measured values:
//
//   BuildEqPtListv 2, doBezier points 2, getang 1, getang1 1, RotateNode 6,
//   sphGetbrg 1, sphGetpt 2;
//   doBezier's bend statistics 60367: each is a direction of a step between
//   two samples that may lie a few thousandths apart on coordinates in the
//   thousands, so the samples' last-bit differences come back a million
//   times larger in the angle.
// The DLL built with the toolchain's static x87 routines was 7 ulp off in
// doBezier's points and 38,378,299 in its bend statistics, and RotateNode
// and sphGetbrg were wholly wrong for some inputs.
struct Bound {
    bool identical;
    std::uint64_t ulp;      // the outputs
    std::uint64_t bendUlp;  // doBezier's bend statistics
};
const Bound kBounds[kExports + 1] = {
    {true, 0, 0},       // (no ordinal 0)
    {true, 0, 0},       // AddContc
    {true, 0, 0},       // BuildEqPtListc
    {true, 0, 0},       // GetSegLen
    {true, 0, 0},       // InitContc
    {true, 0, 0},       // SortPolys
    {false, 4, 0},      // BuildEqPtListv
    {false, 4, 1 << 17},  // doBezier
    {false, 2, 0},      // getang1
    {true, 0, 0},       // initbez
    {false, 2, 0},      // getang
    {true, 0, 0},       // chkint
    {true, 0, 0},       // LineInters
    {false, 16, 0},     // RotateNode
    {false, 2, 0},      // sphGetbrg
    {false, 4, 0},      // sphGetpt
};

// ---- records ----------------------------------------------------------------

enum Kind : std::uint8_t {
    kDouble = 'd',  // an output double
    kBend = 'b',    // one of doBezier's bend statistics, tallied on its own
    kInt = 'i',     // a result, count, code or status
    kGuard = 'g',   // 1 when the slots just past the written ones are intact
    kHash = 'h',    // a hash of the bits of array slots that no output covers
    kScale = 's',   // the magnitude the doubles after it are measured against
};

struct Records {
    std::vector<std::uint8_t> fn;       // per record
    std::vector<std::uint32_t> start;   // per record: its first value
    std::vector<std::uint8_t> kind;     // per value
    std::vector<std::uint64_t> bits;    // per value

    void begin(Fn f)
    {
        fn.push_back(f);
        start.push_back(static_cast<std::uint32_t>(kind.size()));
    }
    void d(double v)
    {
        std::uint64_t b;
        std::memcpy(&b, &v, sizeof b);
        kind.push_back(kDouble);
        bits.push_back(b);
    }
    void bend(double v)
    {
        d(v);
        kind.back() = kBend;
    }
    void i(std::int32_t v)
    {
        kind.push_back(kInt);
        bits.push_back(static_cast<std::uint32_t>(v));
    }
    void guard(bool intact)
    {
        kind.push_back(kGuard);
        bits.push_back(intact);
    }
    // Differences in the doubles that follow are counted in ulp of this
    // magnitude when it is the larger (see ulpDistance).
    void scale(double magnitude)
    {
        std::uint64_t b;
        std::memcpy(&b, &magnitude, sizeof b);
        kind.push_back(kScale);
        bits.push_back(b);
    }
    void hash(const void *p, std::size_t n, std::uint64_t h = 0xcbf29ce484222325ULL)  // FNV-1a
    {
        for (std::size_t k = 0; k < n; ++k) h = (h ^ static_cast<const unsigned char *>(p)[k]) * 0x100000001b3ULL;
        kind.push_back(kHash);
        bits.push_back(h);
    }
    std::size_t size() const { return fn.size(); }
    std::uint32_t end(std::size_t r) const
    {
        return r + 1 < start.size() ? start[r + 1] : static_cast<std::uint32_t>(kind.size());
    }

    bool write(const char *path) const
    {
        FILE *f = std::fopen(path, "wb");
        if (!f) return false;
        const std::uint64_t n[2] = {fn.size(), kind.size()};
        const std::size_t records = fn.size(), values = kind.size();
        bool ok = std::fwrite(n, sizeof n, 1, f) == 1 && std::fwrite(fn.data(), 1, records, f) == records &&
                  std::fwrite(start.data(), 4, records, f) == records &&
                  std::fwrite(kind.data(), 1, values, f) == values && std::fwrite(bits.data(), 8, values, f) == values;
        return std::fclose(f) == 0 && ok;
    }
    bool read(const char *path)
    {
        FILE *f = std::fopen(path, "rb");
        if (!f) return false;
        std::uint64_t n[2];
        bool ok = std::fread(n, sizeof n, 1, f) == 1 && n[0] <= SIZE_MAX / 8 && n[1] <= SIZE_MAX / 8;
        if (ok) {
            const auto records = static_cast<std::size_t>(n[0]), values = static_cast<std::size_t>(n[1]);
            fn.resize(records), start.resize(records), kind.resize(values), bits.resize(values);
            ok = std::fread(fn.data(), 1, records, f) == records && std::fread(start.data(), 4, records, f) == records &&
                 std::fread(kind.data(), 1, values, f) == values && std::fread(bits.data(), 8, values, f) == values;
        }
        std::fclose(f);
        return ok;
    }
};

// ---- inputs -------------------------------------------------------------------

// splitmix64: the same sequence on every platform. Doubles are made from
// its integers with exact operations only.
struct Rng {
    std::uint64_t s = kSeed;
    std::uint64_t next()
    {
        std::uint64_t z = (s += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(next() % n); }
    bool percent(std::uint32_t p) { return below(100) < p; }
    double unit() { return static_cast<double>(next() >> 11) * 0x1p-53; }
    double in(double lo, double hi) { return lo + (hi - lo) * unit(); }
    double grid() { return static_cast<double>(static_cast<int>(below(9)) - 4); }

    // A coordinate as hosts hand them in: mostly map values, some on a
    // coarse grid (so that points coincide), signed zeros, tiny and large.
    double coord()
    {
        switch (below(20)) {
        case 0: return grid();
        case 1: return below(2) ? 0.0 : -0.0;
        case 2: return in(-1e-9, 1e-9);
        case 3: return in(-1e7, 1e7);
        default: return in(-1000, 1000);
        }
    }
    // Now and then a value no host should send.
    double hostile(double usual)
    {
        if (!percent(2)) return usual;
        constexpr double values[] = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                     std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::max(),
                                     std::numeric_limits<double>::denorm_min(), -0.0, 1e300, -1e-300};
        return values[below(8)];
    }
};

constexpr double kSentinel = -12345.678;
const PtXY kSentinelPt{kSentinel, kSentinel};
constexpr double kHalfTurnDegrees = 180, kHalfTurnRadians = 3.14159265358979;

bool isSentinel(double v) { return std::memcmp(&v, &kSentinel, sizeof v) == 0; }

// The largest coordinate magnitude among a line's first n vertices (slot 0
// at least, which the point lists read even for no vertices).
double extent(const PtXY *line, std::int32_t n)
{
    double m = 0;
    for (std::int32_t k = 0; k < std::max(n, 1); ++k) m = std::max({m, std::fabs(line[k].x), std::fabs(line[k].y)});
    return m;
}

// ---- the calls ----------------------------------------------------------------

class Replay {
public:
    Replay(const golden::Api &api, Records &out) : api_(api), out_(out) {}

    // The calls in groups; a part (`--part K/N`) makes the calls of every
    // N-th group from the K-th, so that N runs share the work. Each group
    // starts from the generator's state it reaches in one run of all the
    // groups in this order, listed so that a share starts a group without
    // making the draws before it (a whole run checks the list). The draws do
    // not depend on the platform, as the record-by-record comparison of the
    // runs checks.
    void run(int part, int parts)
    {
        struct Group {
            void (Replay::*calls)();
            std::uint64_t state;
        };
        static constexpr Group kGroups[] = {
            {&Replay::angles, 0x676c7970686c696eULL},        {&Replay::rotation, 0xafda7c21bd33216eULL},
            {&Replay::segmentLength, 0xcb5dc31273a26d6bULL}, {&Replay::intersection, 0xe55aad3ee3a3d0e4ULL},
            {&Replay::greatCircle, 0x8f05297b4e5cb9c5ULL},   {&Replay::chaining, 0x4af02baa6c1240d8ULL},
            {&Replay::equalLists, 0x87d196e1d91b0c38ULL},    {&Replay::contours1, 0xd95fe6a183c184ceULL},
            {&Replay::contours2, 0x4b101a795c5d7a17ULL},     {&Replay::contours3, 0x0ccfc87a77c74119ULL},
            {&Replay::contours4, 0x99a85ff6ca7f39b5ULL},     {&Replay::fixedResults, 0xbfb0dd09d4c0bc3bULL},
        };
        static_assert(kGroups[0].state == kSeed);
        for (std::size_t g = 0; g < std::size(kGroups); ++g) {
            if (static_cast<int>(g % static_cast<std::size_t>(parts)) != part - 1) continue;
            if (parts == 1 && rng_.s != kGroups[g].state) {
                std::fprintf(stderr, "replay: the draws before %zu left the generator at 0x%016llx, not at its listed state\n",
                             g, static_cast<unsigned long long>(rng_.s));
                std::exit(1);
            }
            rng_.s = kGroups[g].state;
            (this->*kGroups[g].calls)();
        }
    }

private:
    void angles()
    {
        for (int k = 0; k < kCalls; ++k) {
            const double dx = rng_.hostile(rng_.coord()), dy = rng_.hostile(rng_.coord());
            out_.begin(kGetang);
            out_.scale(kHalfTurnDegrees);
            out_.d(api_.getang(dx, dy));
            out_.begin(kGetang1);
            out_.scale(kHalfTurnDegrees);
            out_.d(api_.getang1(dx, dy));
        }
    }

    void rotation()
    {
        for (int k = 0; k < kCalls; ++k) {
            double x = rng_.hostile(rng_.coord()), y = rng_.coord();
            const double len = rng_.in(-10, 10);
            // A tenth are whole quarter turns, where a component lands a few
            // 1e-12 from zero.
            const double dang = rng_.hostile(rng_.percent(10) ? 90.0 * (static_cast<int>(rng_.below(17)) - 8)
                                                               : rng_.in(-720, 720));
            out_.begin(kRotateNode);
            out_.scale(std::fabs(len));
            out_.i(api_.RotateNode(&x, &y, len, dang));
            out_.d(x);
            out_.d(y);
        }
    }

    void segmentLength()
    {
        for (int k = 0; k < kCalls; ++k) {
            const double acc = rng_.in(0, 1e6);
            const double x1 = rng_.hostile(rng_.coord()), y1 = rng_.coord(), x2 = rng_.coord(), y2 = rng_.coord();
            out_.begin(kGetSegLen);
            out_.d(api_.GetSegLen(acc, x1, y1, x2, y2));
        }
    }

    void intersection()
    {
        for (int k = 0; k < kCalls; ++k) {
            double p[8];
            switch (rng_.below(3)) {
            case 0:  // anywhere
                for (double &v : p) v = rng_.in(-100, 100);
                break;
            case 1:  // on a coarse grid: parallel, collinear, touching, contained
                for (double &v : p) v = rng_.grid();
                break;
            default: {  // nearly parallel
                for (int j = 0; j < 4; ++j) p[j] = rng_.in(-100, 100);
                const double off = rng_.in(-1e-3, 1e-3);
                p[4] = p[0] + rng_.in(-50, 50) * 1e-6 + off;
                p[5] = p[1] + off;
                p[6] = p[2] + off;
                p[7] = p[3] + rng_.in(-1e-6, 1e-6) + off;
            }
            }
            const std::uint32_t j = rng_.below(8);
            p[j] = rng_.hostile(p[j]);
            const std::int32_t mode = static_cast<std::int32_t>(rng_.below(4));
            double ox = kSentinel, oy = kSentinel;
            out_.begin(kLineInters);
            out_.i(api_.LineInters(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], mode, &ox, &oy));
            out_.d(ox);
            out_.d(oy);
        }
    }

    void greatCircle()
    {
        for (int k = 0; k < kCalls; ++k) {
            double lon1 = rng_.in(-180, 180), lat1 = rng_.in(-90, 90), lon2 = rng_.in(-180, 180),
                   lat2 = rng_.in(-90, 90);
            switch (rng_.below(20)) {
            case 0: lon2 = lon1, lat2 = lat1; break;                               // same point
            case 1: lat1 = rng_.below(2) ? 90 : -90; break;                        // from a pole
            case 2: lon2 = lon1 + 180, lat2 = -lat1; break;                        // antipodes
            case 3: lat1 = 0, lat2 = 0; break;                                     // along the equator
            default: break;
            }
            out_.begin(kSphGetbrg);
            out_.scale(kHalfTurnDegrees);
            out_.d(api_.sphGetbrg(rng_.hostile(lon1), lat1, lon2, lat2));
        }
        const double pi = 3.14159265358979;
        for (int k = 0; k < kCalls; ++k) {
            double lon = rng_.in(-pi, pi), lat = rng_.in(-pi / 2, pi / 2), dist = rng_.in(0, pi),
                   course = rng_.in(0, 2 * pi);
            switch (rng_.below(20)) {
            case 0: dist = 0; break;
            case 1: lat = rng_.below(2) ? pi / 2 : -pi / 2; break;
            case 2: course = rng_.below(2) ? 0 : pi; break;
            default: break;
            }
            double outLon = kSentinel, outLat = kSentinel;
            out_.begin(kSphGetpt);
            out_.scale(kHalfTurnRadians);
            out_.i(api_.sphGetpt(rng_.hostile(lon), lat, dist, course, &outLon, &outLat));
            out_.d(outLon);
            out_.d(outLat);
        }
    }

    // Loose segments cut from one to three walks on a grid of the scale's
    // size, shuffled and partly reversed; a few ends are nudged by less
    // than the coincidence tolerance, a few segments belong to no chain.
    void chaining()
    {
        const double scales[] = {1, 10, 100, 0.5};
        for (int k = 0; k < kCalls; ++k) {
            const double scale = scales[rng_.below(4)];
            const double unit = 1 / scale;
            const double tol = 1 / (1000 * scale);
            const int n = 1 + static_cast<int>(rng_.below(16));
            std::vector<SegXY> segs(static_cast<std::size_t>(n) + 1), work(segs.size());
            const SegXY fill{kSentinel, kSentinel, kSentinel, kSentinel};
            segs[0] = work[0] = fill;
            double x = rng_.grid() * unit, y = rng_.grid() * unit;
            for (int m = 1; m <= n; ++m) {
                if (rng_.percent(15)) x = rng_.grid() * unit * 3, y = rng_.grid() * unit * 3;  // a new walk
                const double nx = x + rng_.grid() * unit, ny = y + rng_.grid() * unit;
                SegXY s{x, y, nx, ny};
                if (rng_.percent(10)) s.x1 += rng_.in(-0.4, 0.4) * tol;
                if (rng_.percent(5)) s = SegXY{rng_.in(-9, 9), rng_.in(-9, 9), rng_.in(-9, 9), rng_.in(-9, 9)};
                if (rng_.percent(50)) s = SegXY{s.x2, s.y2, s.x1, s.y1};
                segs[static_cast<std::size_t>(m)] = s;
                work[static_cast<std::size_t>(m)] = fill;
                x = nx, y = ny;
            }
            for (int m = n; m > 1; --m)  // shuffled: entries 1 .. m, the last swapped with any of them
                std::swap(segs[static_cast<std::size_t>(m)], segs[1 + rng_.below(static_cast<std::uint32_t>(m))]);
            api_.SortPolys(scale, n + 1, segs.data(), work.data());
            out_.begin(kSortPolys);
            for (const auto *a : {&segs, &work})
                for (const SegXY &s : *a) out_.d(s.x1), out_.d(s.y1), out_.d(s.x2), out_.d(s.y2);
        }
    }

    // Records a point list: its count, every slot the count covers, and
    // whether the eight slots after them still hold the sentinel; then
    // restores the sentinel for the next call.
    void recordList(std::int32_t count, const PtXY *line, std::int32_t nLine)
    {
        out_.scale(extent(line, nLine));
        const std::size_t stored = static_cast<std::size_t>(std::clamp<std::int32_t>(count, 0, 20000));
        out_.i(count);
        for (std::size_t s = 0; s < stored; ++s) out_.d(xs_[s]), out_.d(ys_[s]);
        bool intact = true;
        for (std::size_t s = stored; s < std::min<std::size_t>(stored + 8, xs_.size()); ++s)
            intact = intact && isSentinel(xs_[s]) && isSentinel(ys_[s]);
        out_.guard(intact);
        std::fill(xs_.begin(), xs_.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(stored + 8, xs_.size())),
                  kSentinel);
        std::fill(ys_.begin(), ys_.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(stored + 8, ys_.size())),
                  kSentinel);
    }

    double spacing()
    {
        // One call in 4000 with no positive spacing runs to the
        // 20000-point cap.
        if (rng_.below(4000) == 0) return rng_.below(2) ? 0.0 : -1.0;
        return rng_.in(2, 80);
    }

    void equalLists()
    {
        std::vector<PtXY> line(16);
        for (int k = 0; k < kCalls; ++k) {
            std::int32_t n = static_cast<std::int32_t>(rng_.below(12));
            if (rng_.percent(2)) n = -1;
            PtXY at{rng_.coord(), rng_.coord()};
            for (auto &v : line) {
                if (!rng_.percent(10)) at = PtXY{at.x + rng_.in(-50, 50), at.y + rng_.in(-50, 50)};  // else a repeat
                v = at;
            }
            std::int32_t count = -99;
            api_.BuildEqPtListc(line.data(), n, xs_.data(), ys_.data(), spacing(), &count);
            out_.begin(kBuildEqPtListc);
            recordList(count, line.data(), n);
        }
    }

    // The host's sequence, kCalls times: start a contour carrying the tail
    // of the previous one, add vertices (some exact repeats, which are
    // dropped), smooth it (appending to the last curve now and then, with
    // the direction range carried), then space points by their bends along
    // a line, which overwrites the turns doBezier left in the library.
    //
    // That line is drawn from the generator, not taken from doBezier's
    // output: against the native library doBezier's points differ in the
    // last bits, and the bend-adjusted list would inherit that.
    // The contours in four runs of a quarter of the calls each, each from a
    // fresh start of its own (each continues the generator's draws).
    void contours1() { contours(kCalls / 4); }
    void contours2() { contours(kCalls / 4); }
    void contours3() { contours(kCalls / 4); }
    void contours4() { contours(kCalls - 3 * (kCalls / 4)); }

    void contours(int calls)
    {
        std::vector<PtXY> bufA(64, kSentinelPt), bufB(64, kSentinelPt), bsp(2400, kSentinelPt), wiggly(80);
        PtXY *cont = bufA.data(), *prev = bufB.data();
        std::int32_t nPrev = 0, bspCount = 0;
        double minDir = 1000, maxDir = -1000;
        for (int k = 0; k < calls; ++k) {
            std::fill(cont, cont + 64, kSentinelPt);
            std::int32_t n = static_cast<std::int32_t>(rng_.below(5));
            api_.InitContc(cont, &n, prev, nPrev);
            out_.begin(kInitContc);
            out_.i(n);
            for (int s = 0; s < 5; ++s) out_.d(cont[s].x), out_.d(cont[s].y);

            PtXY at = n > 0 ? cont[n - 1] : PtXY{rng_.in(-1000, 1000), rng_.in(-1000, 1000)};
            const int adds = 1 + static_cast<int>(rng_.below(8));
            for (int a = 0; a < adds; ++a) {
                if (!rng_.percent(10)) at = PtXY{at.x + rng_.in(-40, 40), at.y + rng_.in(-40, 40)};
                const std::int32_t before = n;
                api_.AddContc(cont, &n, at.x, at.y);
                out_.begin(kAddContc);
                out_.i(n);
                out_.d(cont[before].x), out_.d(cont[before].y);
                out_.guard(isSentinel(cont[before + 1].x) && isSentinel(cont[before + 1].y));
            }

            std::int32_t wpt = 1 + static_cast<std::int32_t>(rng_.below(30));
            if (rng_.percent(2)) wpt = -static_cast<std::int32_t>(rng_.below(2));  // refused
            if (rng_.percent(70) || bspCount > 2000) bspCount = 0, minDir = 1000, maxDir = -1000;
            std::fill(bsp.begin() + bspCount, bsp.begin() + bspCount + 150, kSentinelPt);
            double maxTurn = kSentinel, runBend = kSentinel;
            std::int32_t status = -55;
            const std::int32_t before = bspCount;
            api_.doBezier(wpt, &bspCount, bsp.data(), n, cont, &maxTurn, &minDir, &maxDir, &runBend, &status);
            out_.begin(kDoBezier);
            out_.i(status);
            out_.i(bspCount);
            out_.scale(extent(cont, n));
            for (std::int32_t s = before; s < bspCount; ++s) out_.d(bsp[s].x), out_.d(bsp[s].y);
            out_.scale(kHalfTurnDegrees);
            out_.bend(maxTurn), out_.bend(minDir), out_.bend(maxDir), out_.bend(runBend);
            // The slots after the new points: cleared up to slot 100 on a
            // fresh start, else still the sentinel.
            out_.hash(&bsp[bspCount], sizeof(PtXY) * static_cast<std::size_t>(std::max(100 - bspCount, 0) + 1));

            // A line that bends now one way, now the other.
            const std::int32_t nLine = 2 + static_cast<std::int32_t>(rng_.below(79));
            PtXY p{rng_.in(-1000, 1000), rng_.in(-1000, 1000)}, v{rng_.in(-5, 5), rng_.in(-5, 5)};
            for (std::int32_t s = 0; s < nLine; ++s) {
                wiggly[s] = p;
                v = PtXY{v.x + rng_.in(-2, 2), v.y + rng_.in(-2, 2)};
                p = PtXY{p.x + v.x, p.y + v.y};
            }
            const double factors[] = {0.05, 20, rng_.in(0.1, 10)};
            const double factor = factors[rng_.below(3)];
            const std::int32_t side = static_cast<std::int32_t>(rng_.below(3)) * 3 % 7;  // 0, 3, 6
            std::int32_t count = -99;
            api_.BuildEqPtListv(wiggly.data(), nLine, xs_.data(), ys_.data(), rng_.in(2, 40), &count, factor, side);
            out_.begin(kBuildEqPtListv);
            recordList(count, wiggly.data(), nLine);

            std::swap(cont, prev);
            nPrev = n;
        }
    }

    void fixedResults()
    {
        for (int k = 0; k < kCalls; ++k) {
            const auto a = static_cast<std::int32_t>(rng_.next()), b = static_cast<std::int32_t>(rng_.next());
            out_.begin(kInitbez);
            out_.i(api_.initbez(a, b));
            out_.begin(kChkint);
            out_.i(api_.chkint());
        }
    }

    golden::Api api_;
    Records &out_;
    Rng rng_;
    std::vector<double> xs_ = std::vector<double>(20000, kSentinel), ys_ = std::vector<double>(20000, kSentinel);
};

// ---- comparisons ----------------------------------------------------------------

// Distance in ulp of the larger of the two values and the scale in force,
// so that a value that cancels to near zero (a coordinate close to the
// origin, a turn of almost nothing) is not measured in its own tiny ulps.
// Two NaNs are 0 apart, as are 0 and -0 (neither pair is identical); a NaN
// or an infinity against anything else is the largest distance.
std::uint64_t ulpDistance(double x, double y, double scale)
{
    if (std::isnan(x) || std::isnan(y)) return std::isnan(x) && std::isnan(y) ? 0 : UINT64_MAX;
    if (x == y) return 0;
    if (std::isinf(x) || std::isinf(y)) return UINT64_MAX;
    int e;
    std::frexp(std::max({std::fabs(x), std::fabs(y), scale}), &e);
    const double ulp = std::max(std::ldexp(1.0, e - 53), std::numeric_limits<double>::denorm_min());
    const double d = std::ceil(std::fabs(x - y) / ulp);
    return d < 0x1p63 ? static_cast<std::uint64_t>(d) : UINT64_MAX;
}

struct Tally {
    long records = 0, identical = 0, shaped = 0;  // shaped: same counts, codes and flags
    std::uint64_t maxUlp = 0, maxBendUlp = 0;
    long firstDiff = -1;
};

// Compares record by record. Returns false when the two runs did not make
// the same calls.
bool tally(const Records &a, const Records &b, Tally (&t)[kExports + 1])
{
    if (a.size() != b.size()) {
        std::fprintf(stderr, "replay: %zu records against %zu\n", a.size(), b.size());
        return false;
    }
    for (std::size_t r = 0; r < a.size(); ++r) {
        if (a.fn[r] != b.fn[r]) {
            std::fprintf(stderr, "replay: record %zu is %s against %s\n", r, kNames[a.fn[r]], kNames[b.fn[r]]);
            return false;
        }
        Tally &e = t[a.fn[r]];
        ++e.records;
        const std::uint32_t a0 = a.start[r], a1 = a.end(r), b0 = b.start[r], b1 = b.end(r);
        bool same = a1 - a0 == b1 - b0, shaped = same;
        std::uint64_t worst = 0, worstBend = 0;
        double scale = 0;
        for (std::uint32_t v = 0; shaped && v < a1 - a0; ++v) {
            const std::uint64_t x = a.bits[a0 + v], y = b.bits[b0 + v];
            const std::uint8_t k = a.kind[a0 + v];
            if (k != b.kind[b0 + v]) {
                shaped = false;
            } else if (k == kScale) {
                shaped = x == y;
                std::memcpy(&scale, &x, 8);
            } else if (x != y) {
                same = false;
                double dx, dy;
                std::memcpy(&dx, &x, 8);
                std::memcpy(&dy, &y, 8);
                if (k == kDouble) worst = std::max(worst, ulpDistance(dx, dy, scale));
                else if (k == kBend) worstBend = std::max(worstBend, ulpDistance(dx, dy, scale));
                else shaped = false;
            }
        }
        if (same) ++e.identical;
        if (shaped) {
            ++e.shaped;
            e.maxUlp = std::max(e.maxUlp, worst);
            e.maxBendUlp = std::max(e.maxBendUlp, worstBend);
        }
        if (!same && e.firstDiff < 0) e.firstDiff = static_cast<long>(r);
    }
    return true;
}

void printRecord(const char *label, const Records &rec, long r)
{
    std::fprintf(stderr, "  %s:", label);
    for (std::uint32_t v = rec.start[r], n = 0; v < rec.end(static_cast<std::size_t>(r)) && n < 12; ++v, ++n) {
        double d;
        std::memcpy(&d, &rec.bits[v], 8);
        if (rec.kind[v] == kDouble || rec.kind[v] == kBend) std::fprintf(stderr, " %.17g", d);
        else std::fprintf(stderr, " %c%lld", rec.kind[v], static_cast<long long>(rec.bits[v]));
    }
    std::fprintf(stderr, "\n");
}

// --same-as: every record identical.
int compareSame(const Records &mine, const Records &theirs, const char *what)
{
    Tally t[kExports + 1];
    if (!tally(mine, theirs, t)) return 1;
    int status = 0;
    std::printf("%-16s %8s %10s   (%s)\n", "export", "records", "identical", what);
    for (int f = 1; f <= kExports; ++f) {
        if (t[f].records == 0) continue;  // not in this share of the calls
        std::printf("%-16s %8ld %10ld\n", kNames[f], t[f].records, t[f].identical);
        if (t[f].identical != t[f].records) {
            status = 1;
            std::fprintf(stderr, "replay: %s: %ld records differ; the first, record %ld:\n", kNames[f],
                         t[f].records - t[f].identical, t[f].firstDiff);
            printRecord("this run", mine, t[f].firstDiff);
            printRecord("the file", theirs, t[f].firstDiff);
        }
    }
    return status;
}

// --near: within each export's bound.
int compareNear(const Records &mine, const Records &theirs)
{
    Tally t[kExports + 1];
    if (!tally(mine, theirs, t)) return 1;
    int status = 0;
    std::printf("The DLL against this library. ulp: of the larger of the two values and the data's scale\n"
                "(the largest input coordinate; a half turn for angles).\n");
    std::printf("%-16s %8s %10s %12s %10s\n", "export", "records", "identical", "largest ulp", "bound");
    for (int f = 1; f <= kExports; ++f) {
        if (t[f].records == 0) continue;  // not in this share of the calls
        const Tally &e = t[f];
        const Bound &b = kBounds[f];
        const bool ok = b.identical ? e.identical == e.records
                                    : e.shaped == e.records && e.maxUlp <= b.ulp && e.maxBendUlp <= b.bendUlp;
        char bound[32];
        std::snprintf(bound, sizeof bound, b.identical ? "identical" : "%llu", static_cast<unsigned long long>(b.ulp));
        std::printf("%-16s %8ld %9.2f%% %12llu %10s%s\n", kNames[f], e.records,
                    100.0 * static_cast<double>(e.identical) / static_cast<double>(e.records),
                    static_cast<unsigned long long>(e.maxUlp), bound, ok ? "" : "   FAILS");
        if (b.bendUlp)
            std::printf("%-16s %8s %10s %12llu %10llu\n", "  its bend stats", "", "",
                        static_cast<unsigned long long>(e.maxBendUlp), static_cast<unsigned long long>(b.bendUlp));
        if (e.shaped != e.records)
            std::printf("%-16s %ld records differ in a count, code or flag\n", "", e.records - e.shaped);
        if (!ok) {
            status = 1;
            std::fprintf(stderr, "replay: %s: outside its bound; the first differing record, %ld:\n", kNames[f],
                         e.firstDiff);
            printRecord("this library", mine, e.firstDiff);
            printRecord("the DLL", theirs, e.firstDiff);
        }
    }
    return status;
}

// --wine: the DLL run by Wine's loader, with Wine's msvcrt.dll underneath,
// against the i386 Linux build with the 32-bit C library's mathematics. The
// exports whose arithmetic calls no mathematics function but sqrt must be
// identical, and so must initbez and chkint. The others take sin, cos,
// atan2, asin and pow from two different C libraries, whose last bits
// differ; for the point lists a one-ulp change of a direction angle can move
// a threshold and with it the point count. For those the table reports the
// share of identical records, the largest ulp (as in ulpDistance) and the
// records whose counts differ, and holds them to no bound: the bounds are
// to be set, as for --near, at twice the largest difference measured under
// 32-bit Wine, once that has been measured (UINT64_MAX / -1: no bound).
struct WineBound {
    bool identical;
    std::uint64_t ulp;      // outputs of the records of the same shape
    std::uint64_t bendUlp;  // doBezier's bend statistics
    long reshaped;          // records whose counts, codes or flags differ
};
const WineBound kWineBounds[kExports + 1] = {
    {true, 0, 0, 0},  // (no ordinal 0)
    {true, 0, 0, 0},  // AddContc
    {true, 0, 0, 0},  // BuildEqPtListc
    {true, 0, 0, 0},  // GetSegLen
    {true, 0, 0, 0},  // InitContc
    {true, 0, 0, 0},  // SortPolys
    {false, UINT64_MAX, UINT64_MAX, -1},  // BuildEqPtListv
    {false, UINT64_MAX, UINT64_MAX, -1},  // doBezier
    {false, UINT64_MAX, UINT64_MAX, -1},  // getang1
    {true, 0, 0, 0},  // initbez
    {false, UINT64_MAX, UINT64_MAX, -1},  // getang
    {true, 0, 0, 0},  // chkint
    {true, 0, 0, 0},  // LineInters
    {false, UINT64_MAX, UINT64_MAX, -1},  // RotateNode
    {false, UINT64_MAX, UINT64_MAX, -1},  // sphGetbrg
    {false, UINT64_MAX, UINT64_MAX, -1},  // sphGetpt
};

int compareWine(const Records &mine, const Records &theirs)
{
    Tally t[kExports + 1];
    if (!tally(mine, theirs, t)) return 1;
    int status = 0;
    std::printf("The DLL under Wine (LoadLibrary, Wine's msvcrt.dll: sin, cos, atan2, asin, pow) against the\n"
                "i386 Linux build (the 32-bit C library's). ulp: of the larger of the two values and the\n"
                "data's scale; over the records of the same shape. reshaped: records whose point count\n"
                "(or another count, code or flag) differs.\n");
    std::printf("%-16s %8s %10s %12s %10s %9s %9s\n", "export", "records", "identical", "largest ulp", "bound",
                "reshaped", "bound");
    auto shown = [](std::uint64_t v, char (&out)[32]) -> const char * {
        if (v == UINT64_MAX) return "-";
        std::snprintf(out, sizeof out, "%llu", static_cast<unsigned long long>(v));
        return out;
    };
    for (int f = 1; f <= kExports; ++f) {
        if (t[f].records == 0) continue;  // not in this share of the calls
        const Tally &e = t[f];
        const WineBound &b = kWineBounds[f];
        const long reshaped = e.records - e.shaped;
        const bool ok = b.identical ? e.identical == e.records
                                    : (b.reshaped < 0 || reshaped <= b.reshaped) && e.maxUlp <= b.ulp &&
                                          e.maxBendUlp <= b.bendUlp;
        char ulpBound[32], bendBound[32], reshapedBound[32];
        std::snprintf(reshapedBound, sizeof reshapedBound, "%ld", b.reshaped);
        std::printf("%-16s %8ld %9.2f%% %12llu %10s %9ld %9s%s%s\n", kNames[f], e.records,
                    100.0 * static_cast<double>(e.identical) / static_cast<double>(e.records),
                    static_cast<unsigned long long>(e.maxUlp), b.identical ? "identical" : shown(b.ulp, ulpBound),
                    reshaped, b.identical ? "0" : b.reshaped < 0 ? "-" : reshapedBound,
                    b.identical ? "   (arithmetic only)" : "   (C runtime's mathematics)", ok ? "" : "   FAILS");
        if (f == kDoBezier)
            std::printf("%-16s %8s %10s %12llu %10s\n", "  its bend stats", "", "",
                        static_cast<unsigned long long>(e.maxBendUlp), shown(b.bendUlp, bendBound));
        if (!ok) {
            status = 1;
            std::fprintf(stderr, "replay: %s: outside its bound; the first differing record, %ld:\n", kNames[f],
                         e.firstDiff);
            printRecord("i386 Linux", mine, e.firstDiff);
            printRecord("Wine", theirs, e.firstDiff);
        }
    }
    return status;
}

#if defined(_WIN32)
// As a host loads the DLL: by file name, each export by name and by ordinal,
// which must give the same function.
bool loadSharedObject(const char *path, golden::Api &api)
{
    HMODULE lib = LoadLibraryA(path);
    if (!lib) {
        std::fprintf(stderr, "replay: cannot load %s (error %lu)\n", path, GetLastError());
        return false;
    }
    return golden::resolveExports(api, [&](const char *name, unsigned ordinal) -> void * {
        FARPROC byName = GetProcAddress(lib, name);
        FARPROC byOrdinal = GetProcAddress(lib, MAKEINTRESOURCEA(static_cast<WORD>(ordinal)));
        if (!byName || byName != byOrdinal) {
            std::fprintf(stderr, "replay: %s is not exported by name and as ordinal %u\n", name, ordinal);
            return nullptr;
        }
        return reinterpret_cast<void *>(byName);
    });
}
#else
bool loadSharedObject(const char *path, golden::Api &api)
{
    void *lib = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        std::fprintf(stderr, "replay: cannot load %s: %s\n", path, dlerror());
        return false;
    }
    return golden::resolveExports(api, [&](const char *name, unsigned) {
        void *address = dlsym(lib, name);
        if (!address) std::fprintf(stderr, "replay: %s is not exported\n", name);
        return address;
    });
}
#endif

int usage()
{
    std::fprintf(stderr,
                 "usage: replay (--dll glyphline.dll [--x87 0x027F] | --so LIBRARY | --records FILE)\n"
                 "              [--part K/N] [--write FILE] [--same-as FILE] [--near FILE] [--wine FILE]\n");
    return 2;
}

}  // namespace

int main(int argc, char **argv)
{
    const char *dll = nullptr, *so = nullptr, *writeTo = nullptr, *sameAs = nullptr, *nearTo = nullptr;
    const char *recordsFrom = nullptr, *wine = nullptr;
    unsigned long x87 = 0x027F;
    int part = 1, parts = 1;
    for (int a = 1; a + 1 < argc; a += 2) {
        const std::string opt = argv[a];
        if (opt == "--dll") dll = argv[a + 1];
        else if (opt == "--so") so = argv[a + 1];
        else if (opt == "--x87") x87 = std::strtoul(argv[a + 1], nullptr, 0);
        else if (opt == "--write") writeTo = argv[a + 1];
        else if (opt == "--same-as") sameAs = argv[a + 1];
        else if (opt == "--near") nearTo = argv[a + 1];
        else if (opt == "--records") recordsFrom = argv[a + 1];
        else if (opt == "--wine") wine = argv[a + 1];
        else if (opt == "--part") {
            if (std::sscanf(argv[a + 1], "%d/%d", &part, &parts) != 2 || parts < 1 || part < 1 || part > parts)
                return usage();
        } else return usage();
    }
    if (argc % 2 == 0 || (dll != nullptr) + (so != nullptr) + (recordsFrom != nullptr) != 1) return usage();

#if !defined(_WIN32)
    // chkint polls the terminal only for a process in its foreground group:
    // in a group of its own, this run never reads a key someone types.
    setpgid(0, 0);
#endif

    golden::Api api{};
    Records records;
    if (recordsFrom) {
        if (!records.read(recordsFrom)) {
            std::fprintf(stderr, "replay: cannot read %s\n", recordsFrom);
            return 2;
        }
        std::printf("replay: the records of %s\n", recordsFrom);
    } else if (dll) {
#if REPLAY_PE32_LOADER
        Pe32Image image{};
        char err[256];
        if (pe32Load(dll, 0, static_cast<std::uint16_t>(x87), &image, err, sizeof err) != 0) {
            std::fprintf(stderr, "replay: cannot load %s: %s\n", dll, err);
            return 2;
        }
        if (!pe32::resolveExports(image, api)) return 2;
        std::printf("replay: %s through the PE loader, x87 control word 0x%04lX\n", dll, x87);
#else
        std::fprintf(stderr, "replay: --dll needs the 32-bit build\n");
        return 2;
#endif
    } else {
        if (!loadSharedObject(so, api)) return 2;
#if defined(_WIN32)
        std::printf("replay: %s through LoadLibrary\n", so);
#else
        std::printf("replay: %s through dlopen\n", so);
#endif
    }

    if (!recordsFrom) Replay(api, records).run(part, parts);
    std::printf("replay: %zu calls, %zu values recorded\n", records.size(), records.kind.size());
    if (records.size() == 0) {
        std::fprintf(stderr, "replay: no calls were made\n");
        return 1;
    }
    if (dll && x87 != 0x037F) {
#if REPLAY_PE32_LOADER
        if (pe32X87ControlWord() != x87) {
            std::fprintf(stderr, "replay: the DLL changed the x87 control word\n");
            return 1;
        }
#endif
    }

    int status = 0;
    if (writeTo && !records.write(writeTo)) {
        std::fprintf(stderr, "replay: cannot write %s\n", writeTo);
        status = 1;
    }
    for (const char *file : {sameAs, nearTo, wine}) {
        if (!file) continue;
        Records theirs;
        if (!theirs.read(file)) {
            std::fprintf(stderr, "replay: cannot read %s\n", file);
            return 1;
        }
        status |= file == sameAs ? compareSame(records, theirs, file)
                  : file == nearTo ? compareNear(records, theirs)
                                 : compareWine(records, theirs);
    }
    return status;
}
