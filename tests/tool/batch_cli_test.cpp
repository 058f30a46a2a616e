// The tool's batch of great-circle cases against its single-case command,
// run as a user runs them.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "run_tool.h"

namespace {

using tooltest::lines;

std::string run(const std::string &command)
{
    // (The tests below spell out the tool's path themselves.)
    return tooltest::run(command.substr(std::string(TOOL).size() + 1));
}

std::string g17(double v)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

struct Kind {
    const char *command;
    const char *header;
    double lo[4], hi[4];
};

// 10,000 random cases through one run with --input, and every 500th of them
// through the single-case command: the same digits each time.
TEST(ToolBatch, TenThousandCasesMatchTheSingleCaseCommand)
{
    const Kind kinds[] = {
        {"course", "lon1,lat1,lon2,lat2", {-180, -90, -180, -90}, {180, 90, 180, 90}},
        {"destination", "lon,lat,distance,course", {-180, -90, 0, 0}, {180, 90, 180, 360}},
    };
    std::mt19937_64 rng(10000);
    for (const Kind &k : kinds) {
        SCOPED_TRACE(k.command);
        const std::string path = std::string(TOOL_WORKDIR "/batch_") + k.command + ".csv";
        std::vector<std::vector<double>> cases;
        {
            std::ofstream f(path);
            f << "id," << k.header << "\n";
            for (int i = 0; i < 10000; ++i) {
                std::vector<double> v(4);
                f << i;
                for (int j = 0; j < 4; ++j) {
                    v[j] = std::uniform_real_distribution<double>(k.lo[j], k.hi[j])(rng);
                    f << "," << g17(v[j]);
                }
                f << "\n";
                cases.push_back(v);
            }
        }
        const auto out = lines(run(std::string(TOOL) + " " + k.command + " -p 17 -i " + path));
        ASSERT_EQ(out.size(), 10001u);
        for (std::size_t i = 0; i < cases.size(); i += 500) {
            const auto &v = cases[i];
            std::string single = run(std::string(TOOL) + " " + k.command + " -p 17 -- " + g17(v[0]) + " " +
                                     g17(v[1]) + " " + g17(v[2]) + " " + g17(v[3]));
            ASSERT_FALSE(single.empty());
            single.pop_back();  // the newline
            for (char &c : single)
                if (c == ' ') c = ',';
            const std::string &row = out[i + 1];
            EXPECT_EQ(row.substr(row.size() - single.size()), single) << row;
            EXPECT_EQ(row.substr(0, row.find(',')), std::to_string(i));
        }
    }
}

}  // namespace
