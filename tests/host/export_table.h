// The fifteen exports under their names and ordinals (src/api/glyphline.def),
// filled into a golden::Api table by whatever way a host looks them up.
#pragma once

#include <type_traits>

#include "golden/runner.h"

namespace golden {

// lookup(name, ordinal) gives an export's address, or nullptr. Returns
// whether every export was found.
template <class Lookup>
bool resolveExports(Api &api, Lookup lookup)
{
    bool ok = true;
    auto one = [&](const char *name, unsigned ordinal, auto &slot) {
        void *address = lookup(name, ordinal);
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(address);
        ok = ok && address != nullptr;
    };
    one("AddContc", 1, api.AddContc);
    one("BuildEqPtListc", 2, api.BuildEqPtListc);
    one("GetSegLen", 3, api.GetSegLen);
    one("InitContc", 4, api.InitContc);
    one("SortPolys", 5, api.SortPolys);
    one("BuildEqPtListv", 6, api.BuildEqPtListv);
    one("doBezier", 7, api.doBezier);
    one("getang1", 8, api.getang1);
    one("initbez", 9, api.initbez);
    one("getang", 10, api.getang);
    one("chkint", 11, api.chkint);
    one("LineInters", 12, api.LineInters);
    one("RotateNode", 13, api.RotateNode);
    one("sphGetbrg", 14, api.sphGetbrg);
    one("sphGetpt", 15, api.sphGetpt);
    return ok;
}

}  // namespace golden
