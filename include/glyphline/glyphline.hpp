// glyphline's C++ interface, all of it.
//
// The C interface (glyphline.h: the fifteen exports, PtXY and SegXY) and the
// C++ interface come from the same library and compute the same bits. The
// C++ functions live in namespace glyphline; those that a host calls with
// the library's shared state take a ModuleState of the caller's instead.
//
//   glyphline/module_state.hpp   ModuleState
//   glyphline/plane.hpp          getang, getang1, RotateNode, GetSegLen, LineInters
//   glyphline/chains.hpp         allChains, SortPolys
//   glyphline/smooth.hpp         doBezier, smoothInPieces
//   glyphline/point_lists.hpp    InitContc, AddContc, BuildEqPtListc, BuildEqPtListv,
//                                equalPoints, bendPoints (any length)
//   glyphline/great_circle.hpp   sphGetbrg, sphGetpt, courseDegrees, destinationDegrees
//   glyphline/version.hpp        the library's version
//
// Errors: as in the C interface, a refused call or an input without a result
// is reported through a result value or status (each function says which),
// never by an exception. The functions that return containers (allChains,
// smoothInPieces, equalPoints, bendPoints) throw what standard containers
// throw: std::bad_alloc when memory runs out, std::length_error beyond their
// size limits (for the point lists, the bound the caller passes). Nothing
// else throws.
//
// Linking: CMake `find_package(glyphline)` and target glyphline::glyphline,
// or `pkg-config --cflags --libs glyphline`; C++20.
#pragma once

#include <glyphline.h>
#include <glyphline/chains.hpp>
#include <glyphline/great_circle.hpp>
#include <glyphline/module_state.hpp>
#include <glyphline/plane.hpp>
#include <glyphline/point_lists.hpp>
#include <glyphline/smooth.hpp>
#include <glyphline/version.hpp>
