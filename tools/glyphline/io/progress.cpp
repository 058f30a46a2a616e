/*
 * Counts finished features and reports them on standard error, as one line redrawn in place on a
 * terminal or as text that only grows elsewhere. The constructor fixes the mode, tick() decides
 * whether an update is due, and the destructor ends or erases the line. What is drawn is also told
 * to setProgressLine, which the message code shares.
 */
#include "progress.h"

#include <unistd.h>

#include <cstdio>

#include "messages.h"

namespace gltool {

namespace {
// Copied by each Progress when it is built, so a later change leaves running ones alone.
ProgressMode chosen = ProgressMode::Auto;
}

void setProgressMode(ProgressMode mode)
{
    chosen = mode;
}

Progress::Progress(long long total)
    : mode_(chosen), terminal_(::isatty(2) != 0), total_(total), start_(std::chrono::steady_clock::now()),
      last_(start_)
{
    if (mode_ == ProgressMode::Always && !terminal_) drawTens();
}

Progress::~Progress()
{
    if (mode_ == ProgressMode::Always && !terminal_) {
        // Stopping short of a known total only ends the line; an unknown total counts as done.
        if (total_ <= 0 || done_ >= total_) {
            done_ = total_ > 0 ? total_ : done_;
            drawTens();
            std::fprintf(stderr, " - done.\n");
        } else {
            std::fputc('\n', stderr);
        }
        setProgressLine(ProgressLine::None);
        return;
    }
    if (shown_) {
        std::fputs("\r\033[K", stderr);
        setProgressLine(ProgressLine::None);
    }
}

void Progress::tick()
{
    ++done_;
    if (mode_ == ProgressMode::Never) return;
    if (!terminal_) {
        if (mode_ == ProgressMode::Always) drawTens();
        return;
    }
    const bool always = mode_ == ProgressMode::Always;
    // The clock is read every 256 features only (every feature with -progress).
    if (!always && (done_ & 255) != 0) return;
    const auto now = std::chrono::steady_clock::now();
    if (!always && now - start_ < std::chrono::seconds(1)) return;
    // last_ starts equal to start_, so shown_ lets the first drawing through without the 200 ms
    // wait.
    if (now - last_ < std::chrono::milliseconds(200) && shown_) return;
    last_ = now;
    draw();
}

void Progress::drawTens()
{
    // Without a known total only the start and the end are written.
    const int tens = total_ > 0 ? static_cast<int>(10 * (done_ >= total_ ? total_ : done_) / total_) : 0;
    // One tick can pass several tens: with a total of 4, the first gives 10 * 1 / 4 = 2 and writes
    // "...10...20".
    for (int t = tens_ + 1; t <= tens; ++t) std::fprintf(stderr, t == 0 ? "0" : "...%d", t * 10);
    if (tens > tens_) {
        tens_ = tens;
        std::fflush(stderr);
        setProgressLine(ProgressLine::Text);
    }
}

void Progress::draw()
{
    shown_ = true;
    if (total_ > 0) {
        const int width = 40;
        const double f = done_ >= total_ ? 1.0 : static_cast<double>(done_) / static_cast<double>(total_);
        // 3 of 8 gives f = 0.375: 15 signs, 25 blanks and 37%.
        const int filled = static_cast<int>(f * width);
        std::fprintf(stderr, "\r[%.*s%*s] %3d%%  %lld/%lld features", filled,
                     "========================================", width - filled, "", static_cast<int>(f * 100),
                     done_, total_);
    } else {
        std::fprintf(stderr, "\r%lld features", done_);
    }
    std::fflush(stderr);
    // A message printed before the next update clears the line first.
    setProgressLine(ProgressLine::Bar);
}

}  // namespace gltool
