// The fifteen exports of the loaded DLL, each resolved by its name and by
// its ordinal; the two must be the same function.
#pragma once

#include <cstdio>

#include "host/export_table.h"
#include "pe32_loader.h"

namespace pe32 {

inline bool resolveExports(const Pe32Image &image, golden::Api &api)
{
    return golden::resolveExports(api, [&](const char *name, unsigned ordinal) -> void * {
        void *byName = pe32ExportByName(&image, name);
        void *byOrdinal = pe32ExportByOrdinal(&image, ordinal);
        if (byName && byName == byOrdinal) return byName;
        std::fprintf(stderr, "pe32: %s is at %p by name and at %p by ordinal %u\n", name, byName, byOrdinal, ordinal);
        return nullptr;
    });
}

}  // namespace pe32
