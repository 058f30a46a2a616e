// The fifteen exports of the loaded DLL, each resolved by its name and by
// its ordinal in src/api/glyphline.def; the two must be the same function.
#pragma once

#include <cstdio>

#include "golden/runner.h"
#include "pe32_loader.h"

namespace pe32 {

template <class T>
bool resolve(const Pe32Image &image, const char *name, unsigned ordinal, T &slot)
{
    void *byName = pe32ExportByName(&image, name);
    void *byOrdinal = pe32ExportByOrdinal(&image, ordinal);
    if (!byName || byName != byOrdinal) {
        std::fprintf(stderr, "pe32: %s is at %p by name and at %p by ordinal %u\n", name, byName, byOrdinal, ordinal);
        return false;
    }
    slot = reinterpret_cast<T>(byName);
    return true;
}

inline bool resolveExports(const Pe32Image &image, golden::Api &api)
{
    bool ok = true;
    ok &= resolve(image, "AddContc", 1, api.AddContc);
    ok &= resolve(image, "BuildEqPtListc", 2, api.BuildEqPtListc);
    ok &= resolve(image, "GetSegLen", 3, api.GetSegLen);
    ok &= resolve(image, "InitContc", 4, api.InitContc);
    ok &= resolve(image, "SortPolys", 5, api.SortPolys);
    ok &= resolve(image, "BuildEqPtListv", 6, api.BuildEqPtListv);
    ok &= resolve(image, "doBezier", 7, api.doBezier);
    ok &= resolve(image, "getang1", 8, api.getang1);
    ok &= resolve(image, "initbez", 9, api.initbez);
    ok &= resolve(image, "getang", 10, api.getang);
    ok &= resolve(image, "chkint", 11, api.chkint);
    ok &= resolve(image, "LineInters", 12, api.LineInters);
    ok &= resolve(image, "RotateNode", 13, api.RotateNode);
    ok &= resolve(image, "sphGetbrg", 14, api.sphGetbrg);
    ok &= resolve(image, "sphGetpt", 15, api.sphGetpt);
    return ok;
}

}  // namespace pe32
