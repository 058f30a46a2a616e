// Runs every golden case through a table of the fifteen exports, however the
// caller obtained them: linked, loaded by file name, resolved by ordinal, or
// wrapped to call from an odd stack. Failures are collected as text.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "glyphline.h"
#include "golden/golden.h"

namespace golden {

// The exports as a host declares them.
struct Api {
    // Field order matters: linkedApi() and the misaligned table in stdcall_golden.h fill this
    // struct by position. getang1 and getang are the only two fields of the same type, so swapping
    // them would still compile and send each one's cases to the other.
    void(GLYPHLINE_CALL *AddContc)(PtXY *, std::int32_t *, double, double);
    void(GLYPHLINE_CALL *BuildEqPtListc)(const PtXY *, std::int32_t, double *, double *, double, std::int32_t *);
    double(GLYPHLINE_CALL *GetSegLen)(double, double, double, double, double);
    void(GLYPHLINE_CALL *InitContc)(PtXY *, std::int32_t *, const PtXY *, std::int32_t);
    void(GLYPHLINE_CALL *SortPolys)(double, std::int32_t, SegXY *, SegXY *);
    void(GLYPHLINE_CALL *BuildEqPtListv)(const PtXY *, std::int32_t, double *, double *, double, std::int32_t *, double,
                                         std::int32_t);
    void(GLYPHLINE_CALL *doBezier)(std::int32_t, std::int32_t *, PtXY *, std::int32_t, const PtXY *, double *, double *,
                                   double *, double *, std::int32_t *);
    double(GLYPHLINE_CALL *getang1)(double, double);
    std::int32_t(GLYPHLINE_CALL *initbez)(std::int32_t, std::int32_t);
    double(GLYPHLINE_CALL *getang)(double, double);
    std::int32_t(GLYPHLINE_CALL *chkint)();
    std::int32_t(GLYPHLINE_CALL *LineInters)(double, double, double, double, double, double, double, double,
                                             std::int32_t, double *, double *);
    std::int32_t(GLYPHLINE_CALL *RotateNode)(double *, double *, double, double);
    double(GLYPHLINE_CALL *sphGetbrg)(double, double, double, double);
    std::int32_t(GLYPHLINE_CALL *sphGetpt)(double, double, double, double, double *, double *);
};

// The table of a library linked into the program.
inline Api linkedApi()
{
    // The entries follow Api's field order, not an alphabetical one; the leading :: takes the
    // library's global functions.
    return Api{::AddContc,       ::BuildEqPtListc, ::GetSegLen, ::InitContc, ::SortPolys,
               ::BuildEqPtListv, ::doBezier,       ::getang1,   ::initbez,   ::getang,
               ::chkint,         ::LineInters,     ::RotateNode, ::sphGetbrg, ::sphGetpt};
}

// Each group method below makes its calls through api_ and hands every verdict to check(), so a
// failed case is recorded and the run goes on. The constructor's table must be fully resolved,
// because no pointer is tested for null before it is called.
class Runner {
public:
    explicit Runner(const Api &api) : api_(api) {}

    // Runs every case; returns the failures (empty when all passed).
    std::vector<std::string> run()
    {
        angles();
        rotation();
        segmentLength();
        greatCircle();
        intersection();
        chaining();
        equalLists();
        bendLists();
        bezier();
        contourSequence();
        fixedResults();
        // The list is not cleared at the start of run(), so a second run on the same Runner would
        // return the earlier failures as well. The stdcall harness makes a new Runner for each
        // pass.
        return failures_;
    }

    // Counts passed and failed checks alike, which tells an empty failure list from a run that has
    // not happened yet (0).
    int checks() const { return checks_; }

private:
    void check(bool ok, const std::string &what)
    {
        ++checks_;
        if (!ok) failures_.push_back(what);
    }

    // The pass rule is left to matches() and the case's own Expect. Seventeen significant digits
    // identify a double exactly, so a difference in the last bit shows in the text. The two
    // numbers take at most 24 characters each, well within buf.
    void expect(double got, const Expect &e, const std::string &what)
    {
        char buf[160];
        std::snprintf(buf, sizeof buf, ": got %.17g, expected %.17g", got, e.value);
        check(matches(got, e), what + buf);
    }

    // The tolerance is absolute and inclusive. A NaN result fails, since every comparison with NaN
    // is false.
    void expectNear(double got, double want, double tol, const std::string &what)
    {
        char buf[160];
        std::snprintf(buf, sizeof buf, ": got %.17g, expected %.17g", got, want);
        check(std::fabs(got - want) <= tol, what + buf);
    }

    void angles()
    {
        for (const AngleCase &c : kGetang) expect(api_.getang(c.dx, c.dy), c.expected, std::string("getang: ") + c.what);
        for (const AngleCase &c : kGetang1)
            expect(api_.getang1(c.dx, c.dy), c.expected, std::string("getang1: ") + c.what);
    }

    void rotation()
    {
        for (const RotateCase &c : kRotateNode) {
            // RotateNode works in place through the two pointers, so it gets copies and the case
            // table stays as it was.
            double x = c.x, y = c.y;
            check(api_.RotateNode(&x, &y, c.len, c.dang) == 1, std::string("RotateNode returns 1: ") + c.what);
            expect(x, c.outX, std::string("RotateNode x: ") + c.what);
            expect(y, c.outY, std::string("RotateNode y: ") + c.what);
        }
    }

    void segmentLength()
    {
        for (const SegLenCase &c : kGetSegLen)
            expect(api_.GetSegLen(c.acc, c.x1, c.y1, c.x2, c.y2), c.expected, std::string("GetSegLen: ") + c.what);
    }

    void greatCircle()
    {
        for (const BearingCase &c : kSphGetbrg)
            expect(api_.sphGetbrg(c.lon1, c.lat1, c.lon2, c.lat2), c.expected, std::string("sphGetbrg: ") + c.what);
        for (const DestinationCase &c : kSphGetpt) {
            // Starting values that the expected results are meant to replace: if sphGetpt returned
            // 1 without storing, -99 would appear in the failure text.
            double lon = -99, lat = -99;
            check(api_.sphGetpt(c.lon1, c.lat1, c.dist, c.course, &lon, &lat) == 1,
                  std::string("sphGetpt returns 1: ") + c.what);
            expect(lon, c.outLon, std::string("sphGetpt lon: ") + c.what);
            expect(lat, c.outLat, std::string("sphGetpt lat: ") + c.what);
        }
    }

    void intersection()
    {
        // The exact comparison further down is sound because this value is only copied, with no
        // arithmetic that could round it.
        const double sentinel = -12345.678;
        for (const LineIntersCase &c : kLineInters) {
            double ox = sentinel, oy = sentinel;
            const std::int32_t code = api_.LineInters(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4, c.mode, &ox, &oy);
            const std::string what = std::string("LineInters: ") + c.what;
            check(code == c.code, what + ": code " + std::to_string(code));
            // The case says whether this outcome stores a point. If it does not, both outputs must
            // still hold the sentinel, whatever the code returned.
            if (c.written) {
                expect(ox, c.outX, what + " x");
                expect(oy, c.outY, what + " y");
            } else {
                check(ox == sentinel && oy == sentinel, what + ": outputs must be left alone");
            }
        }
    }

    void chaining()
    {
        // SortPolys takes its segments from entry 1 on. Entry 0 gets four different values, so
        // even an exchange of its two ends would be noticed.
        const SegXY entryZero{-101, -102, -103, -104};
        for (const ChainCase &c : kSortPolys) {
            // With c.n = 3 both arrays hold 4 entries and the call is given 4, entry 0 included.
            // The work array starts with the case's own fill value.
            std::vector<SegXY> segs(1, entryZero), work(static_cast<std::size_t>(c.n) + 1,
                                                         SegXY{c.workFill, c.workFill, c.workFill, c.workFill});
            work[0] = entryZero;
            segs.insert(segs.end(), c.given, c.given + c.n);
            api_.SortPolys(c.scale, c.n + 1, segs.data(), work.data());
            const std::string what = std::string("SortPolys: ") + c.what;
            check(std::memcmp(&segs[0], &entryZero, sizeof entryZero) == 0, what + ": entry 0 touched");
            for (int m = 0; m < c.n; ++m) {
                const SegXY &got = segs[static_cast<std::size_t>(m) + 1];
                // The result must stand in both arrays, bit for bit, so 0.0 and -0.0 count as
                // different. The expected table starts at 0, hence m against m + 1.
                check(std::memcmp(&got, &c.expected[m], sizeof got) == 0 &&
                          std::memcmp(&work[static_cast<std::size_t>(m) + 1], &c.expected[m], sizeof got) == 0,
                      what + ": entry " + std::to_string(m + 1));
            }
        }
    }

    // Serves both list builders: Case needs only expected points and tol. The bound comes from the
    // case and not from the returned count, so a list that comes out short is compared against the
    // -1 fill and reported.
    template <class Case>
    void expectPoints(const Case &c, const std::vector<double> &x, const std::vector<double> &y, int stored,
                      const std::string &what)
    {
        for (int i = 0; i < stored; ++i) {
            expectNear(x[static_cast<std::size_t>(i)], c.expected[i].x, c.tol, what + ": x of point " + std::to_string(i));
            expectNear(y[static_cast<std::size_t>(i)], c.expected[i].y, c.tol, what + ": y of point " + std::to_string(i));
        }
    }

    void equalLists()
    {
        for (const EqListCase &c : kBuildEqPtListc) {
            // Fresh arrays for each case keep one case's points from satisfying the next.
            std::vector<double> x(20000, -1), y(20000, -1);
            std::int32_t n = -99;
            api_.BuildEqPtListc(c.line, c.nLine, x.data(), y.data(), c.spacing, &n);
            const std::string what = std::string("BuildEqPtListc: ") + c.what;
            check(n == c.count, what + ": count " + std::to_string(n));
            // Compares the first c.stored points, a number the case keeps apart from the full
            // count checked above.
            expectPoints(c, x, y, c.stored, what);
        }
    }

    void bendLists()
    {
        for (const BendListCase &c : kBuildEqPtListv) {
            std::vector<double> x(20000, -1), y(20000, -1);
            std::int32_t n = -99;
            api_.BuildEqPtListv(c.line, c.nLine, x.data(), y.data(), c.spacing, &n, c.factor, c.side);
            const std::string what = std::string("BuildEqPtListv: ") + c.what;
            check(n == c.count, what + ": count " + std::to_string(n));
            expectPoints(c, x, y, c.count, what);
        }
    }

    // Starts a contour carrying nothing, so doBezier's step count is wpt.
    void resetCarry()
    {
        // The carried count lives in the library, not in this class, so it outlasts a Runner and
        // must be reset through InitContc. One scratch element is enough to give valid pointers
        // for zero vertices.
        PtXY scratch[1] = {};
        std::int32_t none = 0;
        api_.InitContc(scratch, &none, scratch, 0);
    }

    void bezier()
    {
        // Without this, a count left by an earlier InitContc would be added to wpt and change the
        // number of samples.
        resetCarry();
        for (const BezierCase &c : kDoBezier) {
            std::vector<PtXY> bsp(200, PtXY{-5, -5});
            std::int32_t count = 0, status = 0;
            double maxTurn = -7, minDir = 1000, maxDir = -1000, runBend = -7;
            api_.doBezier(c.wpt, &count, bsp.data(), c.ncp, c.cp, &maxTurn, &minDir, &maxDir, &runBend, &status);
            const std::string what = std::string("doBezier: ") + c.what;
            check(status == 0, what + ": status written on success");
            check(count == c.count, what + ": count " + std::to_string(count));
            // Loops to the expected count, so a wrong returned count cannot lead the reads past
            // the expected table.
            for (int i = 0; i < c.count; ++i) {
                expectNear(bsp[static_cast<std::size_t>(i)].x, c.expected[i].x, c.tol, what + ": x " + std::to_string(i));
                expectNear(bsp[static_cast<std::size_t>(i)].y, c.expected[i].y, c.tol, what + ": y " + std::to_string(i));
            }
            expectNear(maxTurn, c.maxTurn, c.statTol, what + ": largest turn");
            expectNear(minDir, c.minDir, c.statTol, what + ": smallest direction");
            expectNear(maxDir, c.maxDir, c.statTol, what + ": largest direction");
            expectNear(runBend, c.runBend, c.statTol, what + ": one-sided bend");
        }

        // Refusals: status 101 and nothing else written.
        const PtXY two[2] = {{0, 0}, {1, 1}};
        // Pairs of wpt and ncp: a single control point, then zero steps, then negative steps.
        const std::int32_t bad[][2] = {{5, 1}, {0, 2}, {-3, 2}};
        for (const auto &b : bad) {
            PtXY bsp[4] = {{-5, -5}, {-5, -5}, {-5, -5}, {-5, -5}};
            std::int32_t count = 0, status = 0;
            double maxTurn = -7, minDir = 1000, maxDir = -1000, runBend = -7;
            api_.doBezier(b[0], &count, bsp, b[1], two, &maxTurn, &minDir, &maxDir, &runBend, &status);
            check(status == 101 && count == 0 && bsp[0].x == -5 && maxTurn == -7 && runBend == -7,
                  "doBezier refuses wpt " + std::to_string(b[0]) + ", ncp " + std::to_string(b[1]));
        }
    }

    // The host's sequence: assemble a contour, start the next one carrying
    // its tail, then sample with the carried count added to the steps.
    void contourSequence()
    {
        PtXY first[16] = {};
        std::int32_t n1 = 0;
        // Vertices (0,0), (1,1), (2,4) up to (9,81); AddContc advances n1 itself.
        for (int i = 0; i < 10; ++i) api_.AddContc(first, &n1, i, i * i);
        api_.AddContc(first, &n1, 9, 81);  // a repeat of the last vertex: dropped
        check(n1 == 10, "AddContc: ten vertices, the repeat dropped");

        PtXY second[16] = {};
        // Goes in as the number of vertices to carry and then serves as the new contour's running
        // count.
        std::int32_t carry = 3;
        api_.InitContc(second, &carry, first, n1);
        // The last three of ten are (7,49), (8,64) and (9,81). Entry 3 must still be zero, so
        // nothing was copied beyond them.
        check(carry == 3 && second[0].x == 7 && second[1].y == 64 && second[2].x == 9 && second[3].x == 0,
              "InitContc: carries the last three vertices");
        api_.AddContc(second, &carry, 10, 100);
        check(carry == 4 && second[3].y == 100, "AddContc: continues after the carried vertices");

        // 4 steps + 3 carried: du = 1/7, eight samples of a symmetric arch.
        const PtXY cp[3] = {{0, 0}, {7, 7}, {14, 0}};
        std::vector<PtXY> bsp(100);
        std::int32_t count = 0, status = 0;
        double maxTurn, minDir = 1000, maxDir = -1000, runBend;
        // The local carry is 4 by now, but the library still adds the 3 set by InitContc: 7 steps
        // give 8 points, where 4 would give 9.
        api_.doBezier(4, &count, bsp.data(), 3, cp, &maxTurn, &minDir, &maxDir, &runBend, &status);
        check(count == 8, "doBezier after a carry of 3: " + std::to_string(count) + " points, expected 8");
        // The control points' x values are evenly spaced, so x = 14u, which is 2 at u = 1/7.
        // Without the carry, u would be 1/4 and x 3.5.
        expectNear(bsp[1].x, 2.0, 1e-12, "doBezier after a carry: second sample at u = 1/7");

        // Leaves no carry behind for later doBezier calls on the same loaded library, such as a
        // second pass.
        resetCarry();
    }

    void fixedResults()
    {
        check(api_.initbez(0, 0) == 0 && api_.initbez(-1, 12345) == 0, "initbez returns 0");
        // Whatever the console holds, the poll answers 0 or 1 and never waits.
        const std::int32_t k = api_.chkint();
        check(k == 0 || k == 1, "chkint answers 0 or 1");
    }

    Api api_;
    // Kept in the order the checks ran.
    std::vector<std::string> failures_;
    int checks_ = 0;
};

}  // namespace golden
