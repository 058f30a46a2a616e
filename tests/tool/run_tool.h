// Runs the built tool as a user does and returns what it printed.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>
#include <sstream>
#include <string>
#include <vector>

namespace tooltest {

// Standard output of `TOOL args`; the run must exit with status 0.
inline std::string run(const std::string &args)
{
    const std::string command = std::string(TOOL) + " " + args;
    std::string out;
    FILE *p = ::popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    EXPECT_EQ(::pclose(p), 0) << command;
    return out;
}

// Standard output of `TOOL args` for each of `argsList`: the runs are started
// together and read in turn (each is a process that spends most of its time
// starting); each must exit with status 0.
inline std::vector<std::string> runAll(const std::vector<std::string> &argsList)
{
    std::vector<FILE *> pipes;
    for (const std::string &args : argsList) pipes.push_back(::popen((std::string(TOOL) + " " + args).c_str(), "r"));
    std::vector<std::string> outs;
    for (std::size_t k = 0; k < pipes.size(); ++k) {
        std::string out;
        if (pipes[k]) {
            char buf[4096];
            std::size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, pipes[k])) > 0) out.append(buf, n);
            EXPECT_EQ(::pclose(pipes[k]), 0) << argsList[k];
        } else {
            ADD_FAILURE() << "could not start " << argsList[k];
        }
        outs.push_back(out);
    }
    return outs;
}

// Standard output, standard error and exit status of `TOOL args`, whatever
// the status.
struct Ran {
    int rc = -1;
    std::string out, err;
};

inline Ran runAny(const std::string &args)
{
    const std::string errFile = std::string(TOOL_WORKDIR) + "/stderr-" + std::to_string(::getpid()) + ".txt";
    const std::string command = std::string(TOOL) + " " + args + " 2>" + errFile;
    Ran r;
    FILE *p = ::popen(command.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int status = ::pclose(p);
    r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (FILE *e = std::fopen(errFile.c_str(), "r")) {
        while ((n = std::fread(buf, 1, sizeof buf, e)) > 0) r.err.append(buf, n);
        std::fclose(e);
    }
    std::remove(errFile.c_str());
    return r;
}

inline std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

}  // namespace tooltest
