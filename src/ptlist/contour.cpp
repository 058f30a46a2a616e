#include "ptlist/contour.h"

#include <limits>

namespace glyphline {

void InitContc(ModuleState &state, PtXY *cont, std::int32_t *nCarry, const PtXY *prev, std::int32_t nPrev)
{
    const std::int32_t c = *nCarry;
    if (c > 0 && state.ContVertexCount >= c) {
        if (nPrev < c) {
            *nCarry = 0;
        } else {
            // Upward, element by element: the source slot is never below the
            // destination, so a buffer's tail can move to its own head.
            for (std::int32_t i = 0; i < c; ++i) {
                const PtXY &from = prev[nPrev - c + i];
                cont[i].x = from.x;
                cont[i].y = from.y;
            }
        }
    }
    state.ContVertexCount = *nCarry;
    state.cpinit = *nCarry;
}

void AddContc(ModuleState &state, PtXY *cont, std::int32_t *nCont, double x, double y)
{
    const std::int32_t n = *nCont;
    // Below -1 the vertex would go before the start of the buffer, and at the
    // largest count the count cannot grow: such calls change nothing.
    if (n < -1 || n == std::numeric_limits<std::int32_t>::max()) return;

    // Only the last vertex is compared, exactly (0 == -0; NaN never repeats).
    if (n > 0 && cont[n - 1].x == x && cont[n - 1].y == y) return;

    *nCont = n + 1;
    if (*nCont != 0) {
        cont[*nCont - 1].x = x;
        cont[*nCont - 1].y = y;
    }
    state.ContVertexCount = *nCont;
}

}  // namespace glyphline
