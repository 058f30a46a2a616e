// Intersection of two lines or segments, with graded result codes:
// LineInters and its codes are declared in glyphline/plane.hpp.
#pragma once

#include <glyphline/plane.hpp>
