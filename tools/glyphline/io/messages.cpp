/*
 * Prints messages to standard error as whole lines, with private paths swapped for the user's.
 * Text passes through userPaths first, then is printed under the one mutex that also guards the
 * quiet flag, progress state and aliases. That mutex is not recursive, so userPaths must return
 * before a caller locks it.
 */
#include "messages.h"

#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace gltool {

namespace {

std::mutex lock;
bool quietRun = false;
ProgressLine progressLine = ProgressLine::None;
std::vector<std::pair<std::string, std::string>> aliases;  // private path, user's path

// Call with lock held: it reads and resets progressLine.
void printLine(const std::string &line)
{
    if (progressLine == ProgressLine::Bar) std::fputs("\r\033[K", stderr);
    if (progressLine == ProgressLine::Text) std::fputc('\n', stderr);
    // Reset so that a second message in a row does not start with a blank line.
    progressLine = ProgressLine::None;
    std::fputs(line.c_str(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

}  // namespace

void setQuiet(bool quiet)
{
    const std::lock_guard<std::mutex> hold(lock);
    quietRun = quiet;
}

void warn(const std::string &text)
{
    const std::string line = "glyphline: warning: " + userPaths(text);
    const std::lock_guard<std::mutex> hold(lock);
    if (!quietRun) printLine(line);
}

void note(const std::string &text)
{
    const std::string line = userPaths(text);
    const std::lock_guard<std::mutex> hold(lock);
    if (!quietRun) printLine(line);
}

void report(const std::string &text)
{
    const std::string line = userPaths(text);
    const std::lock_guard<std::mutex> hold(lock);
    printLine(line);
}

void setProgressLine(ProgressLine line)
{
    const std::lock_guard<std::mutex> hold(lock);
    progressLine = line;
}

void addPathAlias(const std::string &privatePath, const std::string &userPath)
{
    const std::lock_guard<std::mutex> hold(lock);
    // Order matters: userPaths applies aliases as added, so a file's path must precede its
    // directory's, whose replacement would break the longer match.
    aliases.emplace_back(privatePath, userPath);
}

void removePathAlias(const std::string &privatePath)
{
    const std::lock_guard<std::mutex> hold(lock);
    std::erase_if(aliases, [&](const auto &a) { return a.first == privatePath; });
}

std::string userPaths(std::string text)
{
    std::vector<std::pair<std::string, std::string>> copy;
    {
        const std::lock_guard<std::mutex> hold(lock);
        copy = aliases;
    }
    for (const auto &[from, to] : copy) {
        if (from.empty()) continue;
        // Resumes past the inserted text, or a user path containing the private one would match
        // forever.
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    }
    return text;
}

}  // namespace gltool
