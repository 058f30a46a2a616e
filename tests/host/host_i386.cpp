// A 32-bit host: loads the library by file name, resolves every export by
// name, and runs the golden cases twice: through stdcall function pointers
// as compiled, and again from a stack aligned only to 4 mod 16, checking
// that each callee removed exactly its argument bytes.
//
//   host_i386 path/to/libglyphline.so
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "glyphline.h"
#include "golden/runner.h"

static_assert(sizeof(void *) == 4, "this host is a 32-bit program");

extern "C" std::uint32_t gl_call_misaligned(void *fn, const void *args, std::uint32_t nbytes, int returnsDouble,
                                            double *dresult, std::uint32_t *popped);

namespace {

golden::Api g_real;                    // resolved from the library
std::vector<std::string> g_stackFaults;  // calls that left the stack wrong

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
std::uint32_t call(const char *name, Fn fn, const Frame &f, double *dres = nullptr)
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

double callDouble(const char *name, void *fn, const Frame &f)
{
    double r = 0;
    call(name, fn, f, &r);
    return r;
}

std::int32_t callInt(const char *name, void *fn, const Frame &f)
{
    return static_cast<std::int32_t>(call(name, fn, f));
}

#define FN(name) reinterpret_cast<void *>(g_real.name)

// Wrappers with the exports' own signatures that make the real call from
// the misaligned stack.
void GLYPHLINE_CALL mAddContc(PtXY *c, std::int32_t *n, double x, double y)
{
    call("AddContc", FN(AddContc), Frame() << c << n << x << y);
}
void GLYPHLINE_CALL mBuildEqPtListc(const PtXY *l, std::int32_t n, double *x, double *y, double s, std::int32_t *k)
{
    call("BuildEqPtListc", FN(BuildEqPtListc), Frame() << l << n << x << y << s << k);
}
double GLYPHLINE_CALL mGetSegLen(double a, double b, double c, double d, double e)
{
    return callDouble("GetSegLen", FN(GetSegLen), Frame() << a << b << c << d << e);
}
void GLYPHLINE_CALL mInitContc(PtXY *c, std::int32_t *n, const PtXY *p, std::int32_t m)
{
    call("InitContc", FN(InitContc), Frame() << c << n << p << m);
}
void GLYPHLINE_CALL mSortPolys(double s, std::int32_t n, SegXY *a, SegXY *b)
{
    call("SortPolys", FN(SortPolys), Frame() << s << n << a << b);
}
void GLYPHLINE_CALL mBuildEqPtListv(const PtXY *l, std::int32_t n, double *x, double *y, double s, std::int32_t *k,
                                    double f, std::int32_t side)
{
    call("BuildEqPtListv", FN(BuildEqPtListv), Frame() << l << n << x << y << s << k << f << side);
}
void GLYPHLINE_CALL mdoBezier(std::int32_t w, std::int32_t *n, PtXY *b, std::int32_t c, const PtXY *p, double *t,
                              double *mn, double *mx, double *r, std::int32_t *st)
{
    call("doBezier", FN(doBezier), Frame() << w << n << b << c << p << t << mn << mx << r << st);
}
double GLYPHLINE_CALL mgetang1(double x, double y)
{
    return callDouble("getang1", FN(getang1), Frame() << x << y);
}
std::int32_t GLYPHLINE_CALL minitbez(std::int32_t a, std::int32_t b)
{
    return callInt("initbez", FN(initbez), Frame() << a << b);
}
double GLYPHLINE_CALL mgetang(double x, double y)
{
    return callDouble("getang", FN(getang), Frame() << x << y);
}
std::int32_t GLYPHLINE_CALL mchkint()
{
    return callInt("chkint", FN(chkint), Frame());
}
std::int32_t GLYPHLINE_CALL mLineInters(double a, double b, double c, double d, double e, double f, double g,
                                        double h, std::int32_t mode, double *x, double *y)
{
    return callInt("LineInters", FN(LineInters), Frame() << a << b << c << d << e << f << g << h << mode << x << y);
}
std::int32_t GLYPHLINE_CALL mRotateNode(double *x, double *y, double l, double a)
{
    return callInt("RotateNode", FN(RotateNode), Frame() << x << y << l << a);
}
double GLYPHLINE_CALL msphGetbrg(double a, double b, double c, double d)
{
    return callDouble("sphGetbrg", FN(sphGetbrg), Frame() << a << b << c << d);
}
std::int32_t GLYPHLINE_CALL msphGetpt(double a, double b, double c, double d, double *x, double *y)
{
    return callInt("sphGetpt", FN(sphGetpt), Frame() << a << b << c << d << x << y);
}

template <class T>
bool resolve(void *lib, const char *name, T &slot)
{
    slot = reinterpret_cast<T>(dlsym(lib, name));
    if (!slot) std::fprintf(stderr, "host_i386: %s is not exported\n", name);
    return slot != nullptr;
}

int report(const char *pass, const std::vector<std::string> &failures)
{
    for (const auto &f : failures) std::fprintf(stderr, "host_i386 [%s]: %s\n", pass, f.c_str());
    std::printf("host_i386 [%s]: %zu failures\n", pass, failures.size());
    return failures.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: host_i386 path/to/libglyphline.so\n");
        return 2;
    }
    void *lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        std::fprintf(stderr, "host_i386: cannot load %s: %s\n", argv[1], dlerror());
        return 2;
    }
    bool ok = true;
    ok &= resolve(lib, "AddContc", g_real.AddContc);
    ok &= resolve(lib, "BuildEqPtListc", g_real.BuildEqPtListc);
    ok &= resolve(lib, "GetSegLen", g_real.GetSegLen);
    ok &= resolve(lib, "InitContc", g_real.InitContc);
    ok &= resolve(lib, "SortPolys", g_real.SortPolys);
    ok &= resolve(lib, "BuildEqPtListv", g_real.BuildEqPtListv);
    ok &= resolve(lib, "doBezier", g_real.doBezier);
    ok &= resolve(lib, "getang1", g_real.getang1);
    ok &= resolve(lib, "initbez", g_real.initbez);
    ok &= resolve(lib, "getang", g_real.getang);
    ok &= resolve(lib, "chkint", g_real.chkint);
    ok &= resolve(lib, "LineInters", g_real.LineInters);
    ok &= resolve(lib, "RotateNode", g_real.RotateNode);
    ok &= resolve(lib, "sphGetbrg", g_real.sphGetbrg);
    ok &= resolve(lib, "sphGetpt", g_real.sphGetpt);
    if (!ok) return 1;

    int status = report("stdcall pointers", golden::Runner(g_real).run());

    const golden::Api misaligned{mAddContc, mBuildEqPtListc, mGetSegLen, mInitContc, mSortPolys,
                                 mBuildEqPtListv, mdoBezier, mgetang1, minitbez, mgetang,
                                 mchkint, mLineInters, mRotateNode, msphGetbrg, msphGetpt};
    status |= report("stack at 4 mod 16", golden::Runner(misaligned).run());
    status |= report("stack pointer after each call", g_stackFaults);
    return status;
}
