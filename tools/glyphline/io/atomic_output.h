// Output files that appear only when complete. The data set is written into
// a private directory beside the target and its files are renamed into place
// on success, so an error leaves nothing behind. A directory rather than a
// temporary name, because some formats write several files (a Shapefile's
// .shp, .shx, .dbf, .prj and .cpg) named after the data set.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace gltool {

class AtomicOutput {
public:
    explicit AtomicOutput(const std::string &target);
    ~AtomicOutput();
    AtomicOutput(const AtomicOutput &) = delete;
    AtomicOutput &operator=(const AtomicOutput &) = delete;

    // Where to write: a path of the target's file name in the private directory.
    // A device or named pipe is written directly.
    std::string path() const { return direct_ ? target_.string() : (dir_ / target_.filename()).string(); }
    // Moves every file written into place beside the target, then removes
    // those of `replaced` (the files of the data set that was there) that
    // the new one does not have: a Shapefile's old spatial index or code
    // page file would otherwise describe data that is gone.
    void commit(const std::vector<std::string> &replaced = {});

private:
    std::filesystem::path target_;
    std::filesystem::path dir_;
    bool committed_ = false;
    bool direct_ = false;  // the target is a device or a named pipe
};

}  // namespace gltool
