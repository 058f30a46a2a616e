// Great-circle course and destination on a sphere: declared in
// glyphline/great_circle.hpp.
#pragma once

#include <glyphline/great_circle.hpp>
