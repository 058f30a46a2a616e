// The tool's two kinds of failure. Either ends the run with one line on
// standard error and exit status 2, no output file written; with
// -skipfailures an InputError about one feature leaves out that feature
// only (commands/pipeline.h).
#pragma once

#include <stdexcept>

namespace gltool {

// A bad argument or option, or an output that cannot be written.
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
