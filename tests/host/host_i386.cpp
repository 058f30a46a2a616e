// A 32-bit host: loads the library by file name, resolves every export by
// name, and runs the golden cases twice: through stdcall function pointers
// as compiled, and again from a stack aligned only to 4 mod 16, checking
// that each callee removed exactly its argument bytes.
//
//   host_i386 path/to/libglyphline.so
#include <dlfcn.h>

#include <cstdio>

#include "glyphline.h"
#include "host/stdcall_golden.h"

namespace {

template <class T>
bool resolve(void *lib, const char *name, T &slot)
{
    slot = reinterpret_cast<T>(dlsym(lib, name));
    if (!slot) std::fprintf(stderr, "host_i386: %s is not exported\n", name);
    return slot != nullptr;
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
    golden::Api api{};
    bool ok = true;
    ok &= resolve(lib, "AddContc", api.AddContc);
    ok &= resolve(lib, "BuildEqPtListc", api.BuildEqPtListc);
    ok &= resolve(lib, "GetSegLen", api.GetSegLen);
    ok &= resolve(lib, "InitContc", api.InitContc);
    ok &= resolve(lib, "SortPolys", api.SortPolys);
    ok &= resolve(lib, "BuildEqPtListv", api.BuildEqPtListv);
    ok &= resolve(lib, "doBezier", api.doBezier);
    ok &= resolve(lib, "getang1", api.getang1);
    ok &= resolve(lib, "initbez", api.initbez);
    ok &= resolve(lib, "getang", api.getang);
    ok &= resolve(lib, "chkint", api.chkint);
    ok &= resolve(lib, "LineInters", api.LineInters);
    ok &= resolve(lib, "RotateNode", api.RotateNode);
    ok &= resolve(lib, "sphGetbrg", api.sphGetbrg);
    ok &= resolve(lib, "sphGetpt", api.sphGetpt);
    if (!ok) return 1;

    return stdcall_golden::run("host_i386", api);
}
