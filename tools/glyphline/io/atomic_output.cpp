#include "atomic_output.h"

#include <unistd.h>

#include <algorithm>

#include "errors.h"

namespace gltool {

namespace fs = std::filesystem;

AtomicOutput::AtomicOutput(const std::string &target) : target_(target)
{
    if (target_.filename().empty()) throw UsageError("cannot write " + target + ": not a file name");
    // A device or a named pipe (/dev/null, /dev/stdout, a FIFO) is written
    // into as it is: a finished file renamed over it would replace it.
    std::error_code ec;
    const fs::file_status st = fs::status(target_, ec);
    if (fs::is_directory(st)) throw UsageError("cannot write " + target + ": it is a directory");
    if (fs::exists(st) && !fs::is_regular_file(st)) {
        direct_ = true;
        return;
    }
    const fs::path parent = target_.parent_path().empty() ? fs::path(".") : target_.parent_path();
    dir_ = parent / (".glyphline-tmp-" + std::to_string(::getpid()) + "-" + target_.filename().string());
    fs::remove_all(dir_, ec);
    if (!fs::create_directory(dir_, ec)) throw UsageError("cannot write " + target + ": " + ec.message());
}

AtomicOutput::~AtomicOutput()
{
    if (direct_) return;
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

void AtomicOutput::commit(const std::vector<std::string> &replaced)
{
    if (direct_) return;
    const fs::path parent = dir_.parent_path();
    std::error_code ec;
    std::vector<fs::path> written;
    for (const auto &entry : fs::directory_iterator(dir_)) {
        fs::rename(entry.path(), parent / entry.path().filename(), ec);
        if (ec) throw UsageError("cannot write " + (parent / entry.path().filename()).string() + ": " + ec.message());
        written.push_back(entry.path().filename());
    }
    committed_ = true;
    // Only the old data set's own files: beside the target, named after it.
    const std::string stem = target_.stem().string() + ".";
    for (const auto &old : replaced) {
        const fs::path p(old);
        const std::string name = p.filename().string();
        const fs::path dir = p.parent_path().empty() ? fs::path(".") : p.parent_path();
        if (fs::weakly_canonical(dir, ec) != fs::weakly_canonical(parent, ec)) continue;
        if (name.rfind(stem, 0) != 0) continue;
        if (std::find(written.begin(), written.end(), p.filename()) != written.end()) continue;
        fs::remove(parent / name, ec);
    }
}

}  // namespace gltool
