// The 32-bit hosts' harness: runs the golden cases through a table of the
// fifteen exports twice, through the stdcall function pointers as compiled
// and again from a stack aligned only to 4 mod 16, checking that each callee
// removed exactly its argument bytes. Used by host_i386 (the Linux library
// through dlopen) and pe32_golden (the Windows DLL through the PE loader).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "glyphline.h"
#include "golden/runner.h"

static_assert(sizeof(void *) == 4, "the stdcall harness is for 32-bit programs");

extern "C" std::uint32_t gl_call_misaligned(void *fn, const void *args, std::uint32_t nbytes, int returnsDouble,
                                            double *dresult, std::uint32_t *popped);

namespace stdcall_golden {

inline golden::Api g_real;                    // the exports under test
inline std::vector<std::string> g_stackFaults;  // calls that left the stack wrong

// The argument bytes of one call, in the order the host pushes them.
struct Frame {
    unsigned char bytes[96];
    std::uint32_t n = 0;
    template <class T>
    Frame &operator<<(T v)
    {
        std::memcpy(bytes + n, &v, sizeof v);
        n += sizeof v;
        return *this;
    }
};

template <class Fn>
inline std::uint32_t call(const char *name, Fn fn, const Frame &f, double *dres = nullptr)
{
    std::uint32_t popped = 0;
    double ignored = 0;
    const std::uint32_t eax = gl_call_misaligned(reinterpret_cast<void *>(fn), f.bytes, f.n, dres != nullptr,
                                                 dres ? dres : &ignored, &popped);
    if (popped != f.n)
        g_stackFaults.push_back(std::string(name) + " removed " + std::to_string(popped) + " bytes, expected " +
                                std::to_string(f.n));
    return eax;
}

inline double callDouble(const char *name, void *fn, const Frame &f)
{
    double r = 0;
    call(name, fn, f, &r);
    return r;
}

inline std::int32_t callInt(const char *name, void *fn, const Frame &f)
{
    return static_cast<std::int32_t>(call(name, fn, f));
}

#define GL_REAL(name) reinterpret_cast<void *>(g_real.name)

// Wrappers with the exports' own signatures that make the real call from
// the misaligned stack.
inline void GLYPHLINE_CALL mAddContc(PtXY *c, std::int32_t *n, double x, double y)
{
    call("AddContc", GL_REAL(AddContc), Frame() << c << n << x << y);
}
inline void GLYPHLINE_CALL mBuildEqPtListc(const PtXY *l, std::int32_t n, double *x, double *y, double s,
                                           std::int32_t *k)
{
    call("BuildEqPtListc", GL_REAL(BuildEqPtListc), Frame() << l << n << x << y << s << k);
}
inline double GLYPHLINE_CALL mGetSegLen(double a, double b, double c, double d, double e)
{
    return callDouble("GetSegLen", GL_REAL(GetSegLen), Frame() << a << b << c << d << e);
}
inline void GLYPHLINE_CALL mInitContc(PtXY *c, std::int32_t *n, const PtXY *p, std::int32_t m)
{
    call("InitContc", GL_REAL(InitContc), Frame() << c << n << p << m);
}
inline void GLYPHLINE_CALL mSortPolys(double s, std::int32_t n, SegXY *a, SegXY *b)
{
    call("SortPolys", GL_REAL(SortPolys), Frame() << s << n << a << b);
}
inline void GLYPHLINE_CALL mBuildEqPtListv(const PtXY *l, std::int32_t n, double *x, double *y, double s,
                                           std::int32_t *k, double f, std::int32_t side)
{
    call("BuildEqPtListv", GL_REAL(BuildEqPtListv), Frame() << l << n << x << y << s << k << f << side);
}
inline void GLYPHLINE_CALL mdoBezier(std::int32_t w, std::int32_t *n, PtXY *b, std::int32_t c, const PtXY *p,
                                     double *t, double *mn, double *mx, double *r, std::int32_t *st)
{
    call("doBezier", GL_REAL(doBezier), Frame() << w << n << b << c << p << t << mn << mx << r << st);
}
inline double GLYPHLINE_CALL mgetang1(double x, double y)
{
    return callDouble("getang1", GL_REAL(getang1), Frame() << x << y);
}
inline std::int32_t GLYPHLINE_CALL minitbez(std::int32_t a, std::int32_t b)
{
    return callInt("initbez", GL_REAL(initbez), Frame() << a << b);
}
inline double GLYPHLINE_CALL mgetang(double x, double y)
{
    return callDouble("getang", GL_REAL(getang), Frame() << x << y);
}
inline std::int32_t GLYPHLINE_CALL mchkint()
{
    return callInt("chkint", GL_REAL(chkint), Frame());
}
inline std::int32_t GLYPHLINE_CALL mLineInters(double a, double b, double c, double d, double e, double f, double g,
                                               double h, std::int32_t mode, double *x, double *y)
{
    return callInt("LineInters", GL_REAL(LineInters),
                   Frame() << a << b << c << d << e << f << g << h << mode << x << y);
}
inline std::int32_t GLYPHLINE_CALL mRotateNode(double *x, double *y, double l, double a)
{
    return callInt("RotateNode", GL_REAL(RotateNode), Frame() << x << y << l << a);
}
inline double GLYPHLINE_CALL msphGetbrg(double a, double b, double c, double d)
{
    return callDouble("sphGetbrg", GL_REAL(sphGetbrg), Frame() << a << b << c << d);
}
inline std::int32_t GLYPHLINE_CALL msphGetpt(double a, double b, double c, double d, double *x, double *y)
{
    return callInt("sphGetpt", GL_REAL(sphGetpt), Frame() << a << b << c << d << x << y);
}

#undef GL_REAL

inline int report(const char *host, const char *pass, const std::vector<std::string> &failures)
{
    for (const auto &f : failures) std::fprintf(stderr, "%s [%s]: %s\n", host, pass, f.c_str());
    std::printf("%s [%s]: %zu failures\n", host, pass, failures.size());
    return failures.empty() ? 0 : 1;
}

// Runs both passes over the exports in api and reports each under host's
// name; returns 0 when every case passed and every call left the stack as
// it found it.
inline int run(const char *host, const golden::Api &api)
{
    g_real = api;
    g_stackFaults.clear();
    int status = report(host, "stdcall pointers", golden::Runner(g_real).run());

    const golden::Api misaligned{mAddContc, mBuildEqPtListc, mGetSegLen, mInitContc, mSortPolys,
                                 mBuildEqPtListv, mdoBezier, mgetang1, minitbez, mgetang,
                                 mchkint, mLineInters, mRotateNode, msphGetbrg, msphGetpt};
    status |= report(host, "stack at 4 mod 16", golden::Runner(misaligned).run());
    status |= report(host, "stack pointer after each call", g_stackFaults);
    return status;
}

}  // namespace stdcall_golden
