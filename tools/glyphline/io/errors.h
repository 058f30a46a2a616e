// The tool's two kinds of failure; both end the run with one line on
// standard error and exit status 2.
#pragma once

#include <stdexcept>

namespace gltool {

// A bad argument or option.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Input that cannot be used: unreadable, of an unknown format, of the wrong
// geometry kind, empty, or with NaN coordinates. The message names the file,
// layer and feature.
struct InputError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace gltool
