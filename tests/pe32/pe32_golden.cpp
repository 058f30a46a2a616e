// Runs the golden cases through the real 32-bit glyphline.dll, loaded by the
// PE loader into this 32-bit Linux program (under qemu-i386), with the x87
// control word at Windows' 0x027F: once through the stdcall pointers, once
// from a stack aligned only to 4 mod 16, checking after each call that the
// callee removed exactly its argument bytes.
//
//   pe32_golden path/to/glyphline.dll [--relocate]
//
// --relocate loads the DLL away from its preferred base, so that every base
// relocation is applied.
#include <cstdio>
#include <cstring>

#include "host/stdcall_golden.h"
#include "pe32_exports.h"
#include "pe32_loader.h"

int main(int argc, char **argv)
{
    const bool relocate = argc == 3 && std::strcmp(argv[2], "--relocate") == 0;
    if (argc != 2 && !relocate) {
        std::fprintf(stderr, "usage: pe32_golden path/to/glyphline.dll [--relocate]\n");
        return 2;
    }
    const std::uint16_t windowsX87 = 0x027F;
    Pe32Image image{};
    char err[256];
    if (pe32Load(argv[1], relocate ? 1 : 0, windowsX87, &image, err, sizeof err) != 0) {
        std::fprintf(stderr, "pe32_golden: cannot load %s: %s\n", argv[1], err);
        return 2;
    }
    std::printf("pe32_golden: %s mapped at %p (preferred base 0x%08x)\n", argv[1], static_cast<void *>(image.base),
                image.preferredBase);

    golden::Api api{};
    if (!pe32::resolveExports(image, api)) return 1;
    int status = stdcall_golden::run("pe32_golden", api);

    // The DLL leaves the x87 control word as the host set it.
    const std::uint16_t cw = pe32X87ControlWord();
    if (cw != windowsX87) {
        std::fprintf(stderr, "pe32_golden: x87 control word 0x%04X after the calls, expected 0x%04X\n", cw,
                     windowsX87);
        status = 1;
    }
    return status;
}
