// Smoothing a line of any length in pieces: smoothInPieces and its options
// and results are declared in glyphline/smooth.hpp.
#pragma once

#include <glyphline/smooth.hpp>

#include "module_state.h"
