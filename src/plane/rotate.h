// Vector rotation and segment length: RotateNode and GetSegLen are declared
// in glyphline/plane.hpp.
#pragma once

#include <glyphline/plane.hpp>
