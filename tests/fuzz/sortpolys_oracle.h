// The step-by-step chaining the harness compares the library with.
#pragma once

#include <cstdint>

#include "glyphline.h"

void oracleSortPolys(double scale, std::int32_t count, SegXY *segs, SegXY *work);
