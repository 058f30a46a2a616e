// What the tool says on standard error while it runs: warnings, the
// progress bar, and the names of files as the user gave them.
#pragma once

#include <string>

namespace gltool {

// -q: warnings are not printed (errors still are).
void setQuiet(bool quiet);

// Prints "glyphline: warning: TEXT" on a line of its own: a progress bar
// being drawn is cleared first and drawn again at its next update.
void warn(const std::string &text);

// Any other line for standard error (a count, statistics), on a line of its
// own in the same way; not printed with -q.
void note(const std::string &text);

// An error, or what the exit status means: printed even with -q.
void report(const std::string &text);

// What the progress report left on standard error's last line: a bar
// (a message clears it first), text without its newline (a message starts a
// new line first), or nothing.
enum class ProgressLine { None, Bar, Text };
void setProgressLine(ProgressLine line);

// While an output is written under a private name, messages (GDAL's
// included) name the user's path in its place.
void addPathAlias(const std::string &privatePath, const std::string &userPath);
void removePathAlias(const std::string &privatePath);
// `text` with every private path replaced by the user's.
std::string userPaths(std::string text);

}  // namespace gltool
