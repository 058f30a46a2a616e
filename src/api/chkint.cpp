#include "api/chkint.h"

#if defined(_WIN32)
#include <conio.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace glyphline {

#if defined(_WIN32)

std::int32_t chkint()
{
    if (!_kbhit()) return 0;
    (void)_getch();
    return 1;
}

#else

// The controlling terminal is opened afresh on each call, so nothing is kept
// between calls and a process without a terminal (a daemon, a CI job) gets 0
// at once from the failed open.
//
// A terminal in line mode holds typed characters back until Enter; to see a
// single key press as the console poll does, the terminal is switched to
// character mode for the duration of the poll and restored before returning.
// Only a foreground process may do that: from the background, touching the
// terminal's settings or input would stop the process with SIGTTOU/SIGTTIN,
// so a background process gets 0.
std::int32_t chkint()
{
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return 0;

    std::int32_t result = 0;
    termios saved{};
    if (::tcgetpgrp(fd) == ::getpgrp() && ::tcgetattr(fd, &saved) == 0) {
        termios raw = saved;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        raw.c_cc[VMIN] = 0;
        raw.c_cc[VTIME] = 0;
        if (::tcsetattr(fd, TCSANOW, &raw) == 0) {
            pollfd p{fd, POLLIN, 0};
            unsigned char ch = 0;
            if (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN) && ::read(fd, &ch, 1) == 1) {
                result = 1;
            }
            ::tcsetattr(fd, TCSANOW, &saved);
        }
    }
    ::close(fd);
    return result;
}

#endif

}  // namespace glyphline
