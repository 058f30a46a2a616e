// The interrupt poll on Linux, driven through a pseudo-terminal: a child
// process gets the terminal as its controlling terminal and polls, while the
// test types keys into the terminal's other end.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "glyphline.h"

namespace {

using namespace std::chrono_literals;

// Polls until `expected` keys have been seen or five seconds pass, then
// polls some more after a pause: returns every 1 it saw, so a key reported
// twice shows as a count above `expected`.
int countKeys(int expected)
{
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    int count = 0;
    while (count < expected && std::chrono::steady_clock::now() < deadline) {
        const int r = ::chkint();
        count += r;
        if (r == 0) std::this_thread::sleep_for(1ms);
    }
    std::this_thread::sleep_for(100ms);
    for (int i = 0; i < 20; ++i) count += ::chkint();
    return count;
}

void sendByte(int fd, char c)
{
    ASSERT_EQ(::write(fd, &c, 1), 1);
}

char readByte(int fd)
{
    char c = 0;
    return ::read(fd, &c, 1) == 1 ? c : '?';
}

class ChkintOnTerminal : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(::pipe(toChild_), 0);
        ASSERT_EQ(::pipe(fromChild_), 0);
    }
    void TearDown() override
    {
        for (int fd : {toChild_[0], toChild_[1], fromChild_[0], fromChild_[1], master_})
            if (fd >= 0) ::close(fd);
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    // Starts `body` in a child whose controlling terminal is a new pty. The
    // child reports single-byte results on fromChild_ and waits on toChild_.
    template <class Body>
    void startChild(Body body)
    {
        pid_ = ::forkpty(&master_, nullptr, nullptr, nullptr);
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            ::alarm(30);  // never outlive a broken test
            body(toChild_[0], fromChild_[1]);
            ::_exit(0);
        }
    }

    int toChild_[2] = {-1, -1};
    int fromChild_[2] = {-1, -1};
    int master_ = -1;
    pid_t pid_ = -1;
};

TEST_F(ChkintOnTerminal, OneKeyGivesOneThenZeroAndMultiByteKeysGiveOnePerCharacter)
{
    startChild([](int in, int out) {
        int idle = 0;
        for (int i = 0; i < 50; ++i) idle += ::chkint();
        char r = static_cast<char>('0' + idle);
        (void)!::write(out, &r, 1);

        readByte(in);  // one ordinary key typed
        r = static_cast<char>('0' + countKeys(1));
        (void)!::write(out, &r, 1);

        readByte(in);  // a cursor key: ESC [ A
        r = static_cast<char>('0' + countKeys(3));
        (void)!::write(out, &r, 1);

        // The terminal is back in line mode with echo after the polls.
        termios t{};
        ::tcgetattr(STDIN_FILENO, &t);
        r = (t.c_lflag & ICANON) && (t.c_lflag & ECHO) ? 'y' : 'n';
        (void)!::write(out, &r, 1);
    });

    EXPECT_EQ(readByte(fromChild_[0]), '0') << "polls with no key waiting must return 0";

    ASSERT_EQ(::write(master_, "a", 1), 1);
    sendByte(toChild_[1], 'K');
    EXPECT_EQ(readByte(fromChild_[0]), '1') << "one key press: one 1, then 0";

    ASSERT_EQ(::write(master_, "\x1b[A", 3), 3);
    sendByte(toChild_[1], 'K');
    EXPECT_EQ(readByte(fromChild_[0]), '3') << "a three-character key: three 1s, then 0";

    EXPECT_EQ(readByte(fromChild_[0]), 'y') << "terminal settings must be restored";
}

// A process in the background of its terminal may not touch it (it would be
// stopped by SIGTTOU/SIGTTIN); it gets 0, even with a key waiting, and keeps
// running.
TEST_F(ChkintOnTerminal, BackgroundProcessGetsZeroAndIsNotStopped)
{
    startChild([](int in, int out) {
        readByte(in);  // a key is waiting on the terminal
        // forkpty made this process the session leader, which cannot change
        // its group; a child of it moves to a group of its own instead,
        // which is then in the terminal's background.
        const pid_t bg = ::fork();
        if (bg == 0) {
            ::setpgid(0, 0);
            int seen = 0;
            for (int i = 0; i < 50; ++i) seen += ::chkint();
            ::_exit(seen);
        }
        int status = 0;
        ::waitpid(bg, &status, WUNTRACED);
        char r = 'x';
        if (WIFSTOPPED(status)) {
            r = 's';
            ::kill(bg, SIGKILL);
            ::waitpid(bg, &status, 0);
        } else if (WIFEXITED(status)) {
            r = static_cast<char>('0' + WEXITSTATUS(status));
        }
        (void)!::write(out, &r, 1);
    });
    ASSERT_EQ(::write(master_, "k", 1), 1);
    sendByte(toChild_[1], 'K');
    EXPECT_EQ(readByte(fromChild_[0]), '0') << "'s' means the poll stopped the process";
}

TEST(Chkint, NoTerminalGivesZeroWithoutWaiting)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::alarm(10);
        ::setsid();  // a new session has no controlling terminal
        int ones = 0;
        for (int i = 0; i < 100; ++i) ones += ::chkint();
        char r = static_cast<char>('0' + ones);
        (void)!::write(fds[1], &r, 1);
        ::_exit(0);
    }
    ::close(fds[1]);
    // A poll that waited would be killed by the child's alarm: no byte, and
    // no normal exit.
    EXPECT_EQ(readByte(fds[0]), '0');
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
}

}  // namespace
