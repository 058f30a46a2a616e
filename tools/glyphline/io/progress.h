// A progress bar on standard error, shown only when it is a terminal and the
// job has run for more than a second.
#pragma once

#include <chrono>
#include <string>

namespace gltool {

class Progress {
public:
    // `total` is the number of features when known, otherwise -1.
    explicit Progress(long long total);
    ~Progress();
    Progress(const Progress &) = delete;
    Progress &operator=(const Progress &) = delete;
    void tick();

private:
    void draw();
    bool terminal_;
    long long total_;
    long long done_ = 0;
    bool shown_ = false;
    std::chrono::steady_clock::time_point start_, last_;
};

}  // namespace gltool
