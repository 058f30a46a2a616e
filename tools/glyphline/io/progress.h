// A progress bar on standard error. By default it is shown only when
// standard error is a terminal and the job has run for more than a second;
// -progress shows it from the start, and where standard error is no
// terminal writes the tens of percent done as they pass ("0...10...20");
// -q shows none.
#pragma once

#include <chrono>
#include <string>

namespace gltool {

enum class ProgressMode { Auto, Always, Never };
void setProgressMode(ProgressMode mode);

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
    void drawTens();
    ProgressMode mode_;
    bool terminal_;
    long long total_;
    long long done_ = 0;
    bool shown_ = false;
    int tens_ = -1;  // the last ten percent written, without a terminal
    std::chrono::steady_clock::time_point start_, last_;
};

}  // namespace gltool
