// Output files that appear only when complete: written under a temporary
// name next to the target and renamed into place on success, so that an
// error leaves no partial file behind.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include "geoio.h"

namespace gltool {

class AtomicFile {
public:
    explicit AtomicFile(std::string path)
        : path_(std::move(path)), temp_(path_ + ".tmp-" + std::to_string(::getpid())), out_(temp_)
    {
        if (!out_) throw UsageError("cannot write " + path_);
    }
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;
    ~AtomicFile()
    {
        if (!committed_) {
            out_.close();
            std::remove(temp_.c_str());
        }
    }
    std::ostream &stream() { return out_; }
    void commit()
    {
        out_.close();
        if (!out_ || std::rename(temp_.c_str(), path_.c_str()) != 0) throw UsageError("cannot write " + path_);
        committed_ = true;
    }

private:
    std::string path_;
    std::string temp_;
    std::ofstream out_;
    bool committed_ = false;
};

}  // namespace gltool
