#include "atomic_output.h"

#include <unistd.h>

#include "errors.h"

namespace gltool {

namespace fs = std::filesystem;

AtomicOutput::AtomicOutput(const std::string &target) : target_(target)
{
    if (target_.filename().empty()) throw UsageError("cannot write " + target + ": not a file name");
    const fs::path parent = target_.parent_path().empty() ? fs::path(".") : target_.parent_path();
    dir_ = parent / (".glyphline-tmp-" + std::to_string(::getpid()) + "-" + target_.filename().string());
    std::error_code ec;
    fs::remove_all(dir_, ec);
    if (!fs::create_directory(dir_, ec)) throw UsageError("cannot write " + target + ": " + ec.message());
}

AtomicOutput::~AtomicOutput()
{
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

void AtomicOutput::commit()
{
    const fs::path parent = dir_.parent_path();
    std::error_code ec;
    for (const auto &entry : fs::directory_iterator(dir_)) {
        fs::rename(entry.path(), parent / entry.path().filename(), ec);
        if (ec) throw UsageError("cannot write " + (parent / entry.path().filename()).string() + ": " + ec.message());
    }
    committed_ = true;
}

}  // namespace gltool
