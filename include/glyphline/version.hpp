// The library's version, from the same source as the C header's macros.
#pragma once

#include <glyphline_version.h>

namespace glyphline {

inline constexpr int kVersionMajor = GLYPHLINE_VERSION_MAJOR;
inline constexpr int kVersionMinor = GLYPHLINE_VERSION_MINOR;
inline constexpr int kVersionPatch = GLYPHLINE_VERSION_PATCH;
inline constexpr const char *kVersionString = GLYPHLINE_VERSION_STRING;

}  // namespace glyphline
