#include "progress.h"

#include <unistd.h>

#include <cstdio>

namespace gltool {

Progress::Progress(long long total)
    : terminal_(::isatty(2) != 0), total_(total), start_(std::chrono::steady_clock::now()), last_(start_)
{
}

Progress::~Progress()
{
    if (shown_) std::fputs("\r\033[K", stderr);
}

void Progress::tick()
{
    ++done_;
    // The clock is read every 256 features only.
    if (!terminal_ || (done_ & 255) != 0) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - start_ < std::chrono::seconds(1) || now - last_ < std::chrono::milliseconds(200)) return;
    last_ = now;
    draw();
}

void Progress::draw()
{
    shown_ = true;
    if (total_ > 0) {
        const int width = 40;
        const double f = done_ >= total_ ? 1.0 : static_cast<double>(done_) / static_cast<double>(total_);
        const int filled = static_cast<int>(f * width);
        std::fprintf(stderr, "\r[%.*s%*s] %3d%%  %lld/%lld features", filled,
                     "========================================", width - filled, "", static_cast<int>(f * 100),
                     done_, total_);
    } else {
        std::fprintf(stderr, "\r%lld features", done_);
    }
    std::fflush(stderr);
}

}  // namespace gltool
