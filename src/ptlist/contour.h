// The contour vertex buffer: InitContc and AddContc are declared in
// glyphline/point_lists.hpp.
#pragma once

#include <glyphline/point_lists.hpp>

#include "module_state.h"
