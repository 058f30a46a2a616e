// Every export called with the smallest caller arrays it allows, each array
// flush against an inaccessible page (after its end, then before its start):
// one element read or written outside crashes the test.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "glyphline.h"
#include "support/bits.h"
#include "support/guarded.h"

namespace {


// The body runs twice in one process, with Guard::After and then Guard::Before, so it must build
// its arrays from the guard it is handed and leave the library's counters fit for the second pass.
struct GuardedCase {
    std::string what;
    std::function<void(Guard)> run;
};

// GoogleTest finds this by argument-dependent lookup and prints the label instead of the raw bytes
// of the parameter.
void PrintTo(const GuardedCase &c, std::ostream *os) { *os << c.what; }

// The array has exactly one element per listed vertex, with no spare, so a read of one vertex too
// many meets the guard.
Guarded<PtXY> points(std::initializer_list<PtXY> pts, Guard g)
{
    Guarded<PtXY> a(pts.size(), g);
    std::size_t i = 0;
    for (const PtXY &p : pts) a[i++] = p;
    return a;
}

// Brings the library's contour counters to `count` and its carried count to 0.
void setContourCount(std::int32_t count)
{
    // The spare element keeps data() pointing at real storage when `count` is 0.
    std::vector<PtXY> buf(static_cast<std::size_t>(count) + 1);
    std::int32_t zero = 0;
    ::InitContc(buf.data(), &zero, buf.data(), 0);
    std::int32_t n = 0;
    // AddContc raises `n` itself, so the vertices go to slots 0 .. count-1 while the library's own
    // counter rises in step.
    for (std::int32_t i = 0; i < count; ++i) ::AddContc(buf.data(), &n, i, 0);
}

// The carry is library state that doBezier adds to its step count, so setting it here changes the
// sampling of the calls that follow.
void setCarry(std::int32_t c)
{
    PtXY dummy{};
    std::int32_t carry = c;
    // This must come first: the next call relies on the library's count being 0, because there is
    // just one dummy vertex to copy from or to.
    setContourCount(0);
    ::InitContc(&dummy, &carry, &dummy, 0);  // the library's count is 0 < c: sets the carry, copies nothing
}

// `room` is the number of vertices the call may touch. Appending after five needs six, the new one
// landing in slot 5; the cases that must store nothing pass 0, so even one store meets the guard.
void addContc(std::int32_t start, std::size_t room, Guard g)
{
    Guarded<PtXY> cont(room, g);
    cont.fill(PtXY{1, 1});
    Guarded<std::int32_t> n(1, g);
    n[0] = start;
    ::AddContc(cont.data(), n.data(), 2, 2);
}

// The outputs always have 20000 slots, the cap of a point list, however short the line is. `nLine`
// is passed apart from the vertices so that a case can claim zero vertices while still handing
// over a valid pointer.
void equalList(std::initializer_list<PtXY> line, std::int32_t nLine, double spacing, Guard g)
{
    Guarded<PtXY> l = points(line, g);
    Guarded<double> x(20000, g), y(20000, g);
    Guarded<std::int32_t> n(1, g);
    ::BuildEqPtListc(l.data(), nLine, x.data(), y.data(), spacing, n.data());
    ASSERT_LE(n[0], 20001);
}

// Same arrangement as equalList, for the export that also takes a factor and a side; `nLine` may
// even be negative here.
void bendList(std::initializer_list<PtXY> line, std::int32_t nLine, double spacing, double factor, std::int32_t side,
              Guard g)
{
    Guarded<PtXY> l = points(line, g);
    Guarded<double> x(20000, g), y(20000, g);
    Guarded<std::int32_t> n(1, g);
    ::BuildEqPtListv(l.data(), nLine, x.data(), y.data(), spacing, n.data(), factor, side);
    ASSERT_LE(n[0], 20001);
}

// doBezier with exactly the room it needs: *bspsz + N + 2 points, and at
// least 100 when it starts from an empty array.
void bezier(std::int32_t wpt, std::int32_t carry, std::int32_t start, std::initializer_list<PtXY> cp, Guard g)
{
    setCarry(carry);
    // The sum is formed in 64 bits so that it cannot overflow before the room is worked out from
    // it.
    const std::int64_t steps = static_cast<std::int64_t>(wpt) + carry;
    // With 150 steps, a carry of 3 and an empty array this gives 0 + 153 + 2 = 155 points; 200
    // steps after 7 points give 209. For 5 steps and a carry of -9 the sum is -2, which is raised
    // to 0 before the cast to an unsigned size.
    std::size_t room = static_cast<std::size_t>(std::max<std::int64_t>(start + steps + 2, 0));
    // doBezier clears the first 100 points when the count is 0, so 20 steps, which by themselves
    // need 22 points, still need 100.
    if (start == 0) room = std::max<std::size_t>(room, 100);
    Guarded<PtXY> bsp(room, g);
    // Gives every slot a known, distinct point. When appending, doBezier reads element 0 to
    // measure its first chord, so the points already in use must hold real values.
    for (std::size_t i = 0; i < room; ++i) bsp[i] = PtXY{static_cast<double>(i), 0};
    Guarded<PtXY> c = points(cp, g);
    // Each scalar result gets a one-element array of its own, so an access beside it is caught
    // like one beside the point array.
    Guarded<std::int32_t> count(1, g), status(1, g);
    Guarded<double> maxTurn(1, g), minDir(1, g), maxDir(1, g), runBend(1, g);
    count[0] = start;
    ::doBezier(wpt, count.data(), bsp.data(), static_cast<std::int32_t>(cp.size()), c.data(), maxTurn.data(),
               minDir.data(), maxDir.data(), runBend.data(), status.data());
    // 101 is the refusal status, and a refused call leaves the count as it was; the bound concerns
    // accepted calls, where every counted point needs a slot.
    if (status[0] != 101) {
        ASSERT_LE(static_cast<std::size_t>(count[0]), room);
    }
    // The carry outlives the call inside the library and would lengthen the next curve sampled in
    // this process.
    setCarry(0);
}

// SortPolys uses entries 1 .. count-1 only: the arrays handed in start one
// entry before the guarded memory, so touching entry 0 crashes as well.
void sortPolys(double scale, std::vector<SegXY> segs, Guard g)
{
    const std::size_t n = segs.size();
    Guarded<SegXY> s(n, g), w(n, g);
    for (std::size_t i = 0; i < n; ++i) s[i] = segs[i];
    // The count includes the unused entry 0: four segments give 5, and entries 1 to 4 fall on s[0]
    // to s[3].
    const auto count = static_cast<std::int32_t>(n + 1);
    ::SortPolys(scale, count, s.data() - 1, w.data() - 1);
}

// The bodies capture nothing and call the library only when run, so building this list during test
// registration leaves the library's state alone.
std::vector<GuardedCase> cases()
{
    std::vector<GuardedCase> c;
    // ---- contour buffer
    c.push_back({"AddContc into an empty buffer", [](Guard g) { addContc(0, 1, g); }});
    c.push_back({"AddContc after five vertices", [](Guard g) { addContc(5, 6, g); }});
    c.push_back({"AddContc with count -1 stores nothing", [](Guard g) { addContc(-1, 0, g); }});
    c.push_back({"AddContc with count -2 is refused", [](Guard g) { addContc(-2, 0, g); }});
    // INT_MAX cannot be raised by one without overflow, so the call has to stop before it stores
    // or counts.
    c.push_back({"AddContc with the largest count is refused", [](Guard g) { addContc(INT_MAX, 0, g); }});
    c.push_back({"InitContc carries three of ten", [](Guard g) {
                     setContourCount(10);
                     // The carried vertices are the last three, prev[7] to prev[9], and go to
                     // cont[0] to cont[2], so both arrays are exactly as long as the copy needs.
                     Guarded<PtXY> cont(3, g), prev(10, g);
                     Guarded<std::int32_t> carry(1, g);
                     carry[0] = 3;
                     ::InitContc(cont.data(), carry.data(), prev.data(), 10);
                     setCarry(0);
                 }});
    c.push_back({"InitContc with a short source copies nothing", [](Guard g) {
                     setContourCount(10);
                     // The library counts ten vertices but the source holds two, so a tail taken
                     // at slots 7 to 9 would lie outside it. The target has no room at all, so
                     // copying even one vertex faults.
                     Guarded<PtXY> cont(0, g), prev(2, g);
                     Guarded<std::int32_t> carry(1, g);
                     carry[0] = 3;
                     ::InitContc(cont.data(), carry.data(), prev.data(), 2);
                     setCarry(0);
                 }});
    // ---- point lists
    c.push_back({"BuildEqPtListc on a short line", [](Guard g) { equalList({{0, 0}, {3, 4}, {3, 10}}, 3, 2, g); }});
    // At spacing 1 this line would need about 30000 points, so the list has to stop at the 20000
    // slots.
    c.push_back({"BuildEqPtListc up to the cap", [](Guard g) { equalList({{0, 0}, {30000, 0}}, 2, 1, g); }});
    // Points at 0, 1, ... 19999 are exactly 20000, so the last one belongs in the last slot, right
    // beside the guard in the After pass.
    c.push_back({"BuildEqPtListc filling exactly 20000 slots", [](Guard g) { equalList({{0, 0}, {19999, 0}}, 2, 1, g); }});
    c.push_back({"BuildEqPtListc without vertices", [](Guard g) { equalList({{1, 1}}, 0, 1, g); }});
    // A step of 0 would never advance along the line, and the repeated first vertex adds a segment
    // of length 0.
    c.push_back({"BuildEqPtListc with spacing 0", [](Guard g) { equalList({{0, 0}, {0, 0}, {1, 1}}, 3, 0, g); }});
    c.push_back({"BuildEqPtListc with NaN and infinite input", [](Guard g) {
                     equalList({{kNaN, 0}, {kInf, 1}, {1, kNaN}}, 3, -kInf, g);
                 }});
    c.push_back({"BuildEqPtListv on a bent line", [](Guard g) {
                     bendList({{0, 0}, {3, 4}, {6, 8}, {9, 12}}, 4, 2.5, 1, 1, g);
                 }});
    // The line runs out and back, about 50000 long in all, so the cap is reached on the second
    // segment or before.
    c.push_back({"BuildEqPtListv up to the cap", [](Guard g) { bendList({{0, 0}, {25000, 1}, {0, 2}}, 3, 1, 2, 0, g); }});
    c.push_back({"BuildEqPtListv without vertices", [](Guard g) { bendList({{1, 1}}, -5, 1, 1, 1, g); }});
    c.push_back({"BuildEqPtListv with spacing 0, negative and NaN", [](Guard g) {
                     bendList({{0, 0}, {3, 4}, {0, 8}}, 3, 0, 1, 1, g);
                     bendList({{0, 0}, {3, 4}, {0, 8}}, 3, -2, 1, 1, g);
                     bendList({{0, 0}, {3, 4}, {0, 8}}, 3, kNaN, kNaN, 1, g);
                 }});
    // ---- Bezier sampler
    c.push_back({"doBezier from an empty array", [](Guard g) { bezier(20, 0, 0, {{0, 0}, {1, 1}, {2, 0}}, g); }});
    c.push_back({"doBezier appending to an array in use", [](Guard g) { bezier(200, 0, 7, {{0, 0}, {5, 9}, {9, 0}}, g); }});
    c.push_back({"doBezier with a carried count", [](Guard g) { bezier(150, 3, 0, {{0, 0}, {50, 90}, {100, 0}}, g); }});
    c.push_back({"doBezier past the turn buffer's last slot", [](Guard g) {
                     // Sixty steps from 19980 carry the points past slot 20001, the last one with
                     // a turn slot, while the point array itself still has room up to 20042.
                     bezier(60, 0, 19980, {{0, 0}, {30, 50}, {60, 0}}, g);
                 }});
    c.push_back({"doBezier refused for one control point", [](Guard g) { bezier(5, 0, 0, {{0, 0}}, g); }});
    c.push_back({"doBezier refused for a negative step count", [](Guard g) {
                     // 5 - 9 gives -4 steps; a negative step would move the parameter away from 1
                     // and the sampling would never end.
                     bezier(5, -9, 0, {{0, 0}, {1, 1}}, g);
                 }});
    c.push_back({"doBezier with non-finite control points", [](Guard g) {
                     bezier(30, 0, 0, {{kNaN, 0}, {kInf, 1}, {0, -kInf}}, g);
                 }});
    // ---- plane and sphere
    c.push_back({"SortPolys over a shuffled chain", [](Guard g) {
                     // Three of the segments form the chain 0-1-2-3 along the x axis, given out of
                     // order and with the last one reversed; the fourth touches none of them.
                     sortPolys(1, {{1, 0, 2, 0}, {0, 0, 1, 0}, {3, 0, 2, 0}, {5, 5, 6, 6}}, g);
                 }});
    c.push_back({"SortPolys over a ring with odd scales", [](Guard g) {
                     for (double scale : {0.0, -1.0, kNaN, 1e-300})
                         sortPolys(scale, {{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 0}}, g);
                 }});
    // Beyond the first few segments the chaining goes through its grid of
    // end points and its notes of what meets each end.
    c.push_back({"SortPolys over 300 segments, through its grid", [](Guard g) {
                     std::vector<SegXY> segs;
                     for (int i = 0; i < 300; ++i) {
                         // Segment i ends where segment i + 1 starts: 0 runs from (0, 0) to (7, 5)
                         // and 1 joins (7, 5) to (14, 10). Wrapping at 23 and 17 scatters the
                         // points, which repeat only after 391 steps, so before the changes below
                         // the 300 segments form one open chain.
                         auto at = [](int v, int m) { return static_cast<double>(v % m); };
                         SegXY s{at(i * 7, 23), at(i * 5, 17), at(i * 7 + 7, 23), at(i * 5 + 5, 17)};
                         // Odd segments are turned round, so neighbours meet start to start and
                         // end to end.
                         if (i % 2) s = SegXY{s.x2, s.y2, s.x1, s.y1};
                         // Every 37th segment gets a non-finite end: infinity at 0, 74, 148 and so
                         // on, NaN at 37, 111 and so on.
                         if (i % 37 == 0) s.y2 = i % 74 ? kNaN : kInf;
                         segs.push_back(s);
                     }
                     for (double scale : {1.0, 1e-3, 0.0, kNaN}) sortPolys(scale, segs, g);
                 }});
    // One segment means a count of 2. Counts of 1 and 0 leave the range 1 .. count-1 empty, so the
    // null pointers must not be followed.
    c.push_back({"SortPolys with one segment or none", [](Guard g) {
                     sortPolys(1, {{1, 2, 3, 4}}, g);
                     ::SortPolys(1, 1, nullptr, nullptr);
                     ::SortPolys(1, 0, nullptr, nullptr);
                 }});
    // In order: two diagonals crossing at (1, 1), two segments overlapping on one line, two
    // sharing only the point (1, 0), and a pair with non-finite coordinates.
    c.push_back({"LineInters writing and not writing", [](Guard g) {
                     Guarded<double> x(1, g), y(1, g);
                     ::LineInters(0, 0, 2, 2, 0, 2, 2, 0, 1, x.data(), y.data());
                     ::LineInters(0, 0, 1, 0, 0.5, 0, 1.5, 0, 1, x.data(), y.data());
                     ::LineInters(0, 0, 1, 0, 1, 0, 2, 0, 1, x.data(), y.data());
                     ::LineInters(kNaN, 0, 1, kInf, 0, 1, 1, 1, 2, x.data(), y.data());
                 }});
    c.push_back({"RotateNode", [](Guard g) {
                     Guarded<double> x(1, g), y(1, g);
                     x[0] = 1;
                     ::RotateNode(x.data(), y.data(), 2, 30);
                     ::RotateNode(x.data(), y.data(), kNaN, kInf);
                 }});
    c.push_back({"sphGetpt", [](Guard g) {
                     Guarded<double> lon(1, g), lat(1, g);
                     ::sphGetpt(0.1, 0.2, 0.3, 0.4, lon.data(), lat.data());
                     ::sphGetpt(kInf, kNaN, 1e300, -1e300, lon.data(), lat.data());
                 }});
    c.push_back({"exports without arrays", [](Guard) {
                     ::getang(kNaN, 1);
                     ::getang1(kInf, -kInf);
                     ::GetSegLen(0, 1e308, -1e308, -1e308, 1e308);
                     ::sphGetbrg(kNaN, 1, kInf, 2);
                     ::initbez(INT_MIN, INT_MAX);
                     ::chkint();
                 }});
    return c;
}

class GuardedMemory : public ::testing::TestWithParam<GuardedCase> {};

// The child reaches exit(0) only if both placements pass without a fault; a signal gives another
// exit and the parent prints the label. The child works on its own copy of memory, so counters
// changed by one case do not reach the next.
TEST_P(GuardedMemory, StaysInsideTheArraysItIsGiven)
{
    const GuardedCase &c = GetParam();
    // A stray access is a SIGSEGV in a child process, reported here.
    EXPECT_EXIT(
        {
            c.run(Guard::After);
            c.run(Guard::Before);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "")
        << c.what;
}

INSTANTIATE_TEST_SUITE_P(EveryExport, GuardedMemory, ::testing::ValuesIn(cases()));

// The guard itself works: one element past the end faults.
TEST(GuardedMemoryHarness, OneElementPastTheEndFaults)
{
    // Index 3 is the first element past an array of three. The volatile pointer keeps the compiler
    // from dropping an access whose result is unused.
    EXPECT_DEATH(
        {
            Guarded<double> a(3, Guard::After);
            volatile double *p = a.data();
            p[3] = 1;
        },
        "");
    // The mirror case, with a read instead of a write: index -1 lies just before the array, on the
    // inaccessible page.
    EXPECT_DEATH(
        {
            Guarded<double> a(3, Guard::Before);
            volatile double *p = a.data();
            (void)p[-1];
        },
        "");
}

// Under AddressSanitizer the end away from the page is caught as well, which
// is what lets a fuzz harness check both ends in one call.
TEST(GuardedMemoryHarness, TheOtherEndIsCaughtUnderAddressSanitizer)
{
    if (!kGuardedBothEnds) GTEST_SKIP() << "built without AddressSanitizer";
    // The placements are swapped against the test above: here the array's start touches the page
    // and the access goes past its end, so only poisoning can catch it.
    EXPECT_DEATH(
        {
            Guarded<double> a(3, Guard::Before);
            volatile double *p = a.data();
            p[3] = 1;
        },
        "use-after-poison");
    EXPECT_DEATH(
        {
            Guarded<double> a(3, Guard::After);
            volatile double *p = a.data();
            (void)p[-1];
        },
        "use-after-poison");
    // The whole array stays usable, and a mapping handed out again is
    // poisoned only where its new array does not reach.
    {
        Guarded<double> a(3, Guard::Before);
        for (int i = 0; i < 3; ++i) a[i] = i;
    }
    // The first array has been released by now, so this one may get the same mapping. Elements 3
    // and 4 would then lie where the shorter array had poison, and stale poison would stop the
    // writes below.
    Guarded<double> b(5, Guard::Before);
    for (int i = 0; i < 5; ++i) b[i] = i;
    EXPECT_EQ(b[4], 4.0);
}

}  // namespace
