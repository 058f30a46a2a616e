// A 32-bit host: loads the library by file name, resolves every export by
// name, and runs the golden cases twice: through stdcall function pointers
// as compiled, and again from a stack aligned only to 4 mod 16, checking
// that each callee removed exactly its argument bytes.
//
//   host_i386 path/to/libglyphline.so
#include <dlfcn.h>

#include <cstdio>

#include "glyphline.h"
#include "host/export_table.h"
#include "host/stdcall_golden.h"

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
    const bool ok = golden::resolveExports(api, [&](const char *name, unsigned) {
        void *address = dlsym(lib, name);
        if (!address) std::fprintf(stderr, "host_i386: %s is not exported\n", name);
        return address;
    });
    if (!ok) return 1;

    return stdcall_golden::run("host_i386", api);
}
