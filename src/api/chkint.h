// Console interrupt poll.
#pragma once

#include <cstdint>

namespace glyphline {

// 1 when a key press was waiting (one character of it is consumed), else 0.
// Never blocks; 0 when the process has no console or terminal.
std::int32_t chkint();

}  // namespace glyphline
