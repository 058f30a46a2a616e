// The fifteen exports: C signatures over the subsystems' own functions.
//
// Each export only forwards its arguments (and, where the function works on
// it, the library's module state); the behaviour lives in the subsystem.

#include "glyphline.h"

#include "api/chkint.h"
#include "curve/bezier.h"
#include "module_state.h"
#include "plane/angle.h"
#include "plane/chain.h"
#include "plane/intersect.h"
#include "plane/rotate.h"
#include "ptlist/contour.h"
#include "ptlist/eqptlist.h"
#include "sphere/greatcircle.h"

// 32-bit hosts may call with the stack aligned to only 4 bytes, while code
// built for SSE2 expects 16; realign on entry to every export.
#if defined(__GNUC__) && defined(__i386__)
#define GLYPHLINE_ALIGN_STACK __attribute__((force_align_arg_pointer))
#else
#define GLYPHLINE_ALIGN_STACK
#endif

// Exports sit in the global namespace under the same names as the glyphline functions, so each
// body must call through gl::. An unqualified GetSegLen inside the export GetSegLen would call
// itself without end.
#define GLYPHLINE_EXPORT extern "C" GLYPHLINE_API GLYPHLINE_ALIGN_STACK

namespace gl = glyphline;

// moduleState() returns one object for the whole library, not one per thread, so calls from
// different threads work on the same state.
GLYPHLINE_EXPORT void GLYPHLINE_CALL AddContc(PtXY *cont, int32_t *nCont, double x, double y)
{
    gl::AddContc(gl::moduleState(), cont, nCont, x, y);
}

GLYPHLINE_EXPORT void GLYPHLINE_CALL BuildEqPtListc(const PtXY *line, int32_t nLine, double *eqPtX, double *eqPtY,
                                                    double spacing, int32_t *nEqPt)
{
    gl::BuildEqPtListc(line, nLine, eqPtX, eqPtY, spacing, nEqPt);
}

GLYPHLINE_EXPORT double GLYPHLINE_CALL GetSegLen(double acc, double x1, double y1, double x2, double y2)
{
    return gl::GetSegLen(acc, x1, y1, x2, y2);
}

// Starts a line or carries the tail of one piece into the next. smoothInPieces passes the same
// buffer as cont and prev, so the two may overlap. A call with nPrev 0 before a new line sets the
// carried count to 0; otherwise doBezier adds the old count to its steps.
GLYPHLINE_EXPORT void GLYPHLINE_CALL InitContc(PtXY *cont, int32_t *nCarry, const PtXY *prev, int32_t nPrev)
{
    gl::InitContc(gl::moduleState(), cont, nCarry, prev, nPrev);
}

GLYPHLINE_EXPORT void GLYPHLINE_CALL SortPolys(double scale, int32_t count, SegXY *segs, SegXY *work)
{
    gl::SortPolys(scale, count, segs, work);
}

GLYPHLINE_EXPORT void GLYPHLINE_CALL BuildEqPtListv(const PtXY *line, int32_t nLine, double *eqPtX, double *eqPtY,
                                                    double spacing, int32_t *nEqPt, double factor, int32_t side)
{
    gl::BuildEqPtListv(gl::moduleState(), line, nLine, eqPtX, eqPtY, spacing, nEqPt, factor, side);
}

// *minDir and *maxDir are only ever lowered and raised, so the caller sets them before the first
// call; *maxTurn and *runBend restart at 0. *status is written only on refusal and must be preset.
// With *bspsz at 0 the first 100 points are cleared, so bsp needs room for 100 even when wpt 10
// and a carry of 3 append at most 15.
GLYPHLINE_EXPORT void GLYPHLINE_CALL doBezier(int32_t wpt, int32_t *bspsz, PtXY *bsp, int32_t ncp, const PtXY *cp,
                                              double *maxTurn, double *minDir, double *maxDir, double *runBend,
                                              int32_t *status)
{
    gl::doBezier(gl::moduleState(), wpt, bspsz, bsp, ncp, cp, maxTurn, minDir, maxDir, runBend, status);
}

// doBezier takes its step directions from the same gl::getang1, so a change there also shifts its
// turn and bend results.
GLYPHLINE_EXPORT double GLYPHLINE_CALL getang1(double dx, double dy)
{
    return gl::getang1(dx, dy);
}

// Ignores both arguments and leaves the module state alone, so a carried count survives this call;
// InitContc is what resets it.
GLYPHLINE_EXPORT int32_t GLYPHLINE_CALL initbez(int32_t, int32_t)
{
    return 0;
}

GLYPHLINE_EXPORT double GLYPHLINE_CALL getang(double dx, double dy)
{
    return gl::getang(dx, dy);
}

GLYPHLINE_EXPORT int32_t GLYPHLINE_CALL chkint(void)
{
    return gl::chkint();
}

GLYPHLINE_EXPORT int32_t GLYPHLINE_CALL LineInters(double x1, double y1, double x2, double y2, double x3,
                                                   double y3, double x4, double y4, int32_t mode, double *outX,
                                                   double *outY)
{
    return gl::LineInters(x1, y1, x2, y2, x3, y3, x4, y4, mode, outX, outY);
}

GLYPHLINE_EXPORT int32_t GLYPHLINE_CALL RotateNode(double *x, double *y, double len, double dang)
{
    return gl::RotateNode(x, y, len, dang);
}

GLYPHLINE_EXPORT double GLYPHLINE_CALL sphGetbrg(double lon1, double lat1, double lon2, double lat2)
{
    return gl::sphGetbrg(lon1, lat1, lon2, lat2);
}

GLYPHLINE_EXPORT int32_t GLYPHLINE_CALL sphGetpt(double lon1, double lat1, double dist, double course,
                                                 double *outLon, double *outLat)
{
    return gl::sphGetpt(lon1, lat1, dist, course, outLon, outLat);
}

#if defined(_WIN32)
#include <windows.h>

// The library does no work at load or unload.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    // FALSE on process attach would make the load fail. The module state is constant-initialised
    // and needs no setup here.
    return TRUE;
}
#endif
