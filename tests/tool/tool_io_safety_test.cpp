// The tool never loses a user's data: an output that is one of the inputs is
// refused, a damaged input ends the run before an output appears, and a run
// ended by a signal leaves no private directory behind. Inputs are written
// with OGR, then cut short or linked as a user's files get cut or linked.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include "file_content.h"

namespace fs = std::filesystem;

namespace {

std::string quote(const std::string &s)
{
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

using tooltest::slurp;

struct Ran {
    int rc;  // the exit status, or 128 + the signal that ended the run, as a shell reports it
    std::string out, err;
};

int shellStatus(int status)
{
    return WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

class Work : public ::testing::Test {
public:
    void SetUp() override
    {
        GDALAllRegister();
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char &c : name)
            if (c == '/') c = '.';
        dir_ = fs::current_path() / "io_safety" / name;
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }

    fs::path at(const std::string &name) const { return dir_ / name; }

    // The tool run in the test's directory, relative names as a user types them.
    Ran tool(const std::vector<std::string> &args, const std::string &stdinFrom = "/dev/null") const
    {
        std::string cmd = "cd " + quote(dir_.string()) + " && " + quote(GLYPHLINE_TOOL);
        for (const auto &a : args) cmd += " " + quote(a);
        const fs::path out = dir_.parent_path() / (dir_.filename().string() + ".out");
        const fs::path err = dir_.parent_path() / (dir_.filename().string() + ".err");
        const int status = std::system((cmd + " >" + quote(out.string()) + " 2>" + quote(err.string()) + " <" +
                                        quote(stdinFrom)).c_str());
        Ran r{shellStatus(status), slurp(out), slurp(err)};
        fs::remove(out);
        fs::remove(err);
        return r;
    }

    // Every file in the test's directory and its bytes.
    std::map<std::string, std::string> snapshot() const
    {
        std::map<std::string, std::string> files;
        for (const auto &e : fs::recursive_directory_iterator(dir_))
            files[fs::relative(e.path(), dir_).string()] = e.is_regular_file() ? slurp(e.path()) : "<not a file>";
        return files;
    }

    std::vector<std::string> privateDirs() const
    {
        std::vector<std::string> found;
        for (const auto &e : fs::directory_iterator(dir_))
            if (e.path().filename().string().rfind(".glyphline-tmp-", 0) == 0) found.push_back(e.path().filename());
        return found;
    }

    fs::path dir_;
};

// `count` lines in a projected CRS, each with a name and a number, written
// by OGR's own driver.
void writeLines(const fs::path &file, const char *driver, int count, std::vector<std::string> lco = {})
{
    GDALDriver *d = GetGDALDriverManager()->GetDriverByName(driver);
    ASSERT_NE(d, nullptr) << driver;
    std::unique_ptr<GDALDataset> ds(d->Create(file.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    ASSERT_TRUE(ds) << file;
    OGRSpatialReference srs;
    srs.importFromEPSG(32633);
    CPLStringList opts;
    for (const auto &o : lco) opts.AddString(o.c_str());
    OGRLayer *layer = ds->CreateLayer(file.stem().c_str(), &srs, wkbLineString, opts.List());
    ASSERT_NE(layer, nullptr);
    OGRFieldDefn name("name", OFTString), n("n", OFTInteger);
    name.SetWidth(40);
    layer->CreateField(&name);
    layer->CreateField(&n);
    for (int i = 0; i < count; ++i) {
        OGRFeature f(layer->GetLayerDefn());
        f.SetField("name", ("contour line number " + std::to_string(i)).c_str());
        f.SetField("n", i);
        OGRLineString line;
        for (int k = 0; k < 20; ++k) line.addPoint(500000.0 + 10 * i + 0.5 * k, 5000000.0 + 3 * k + 0.25 * (k % 3));
        f.SetGeometry(&line);
        ASSERT_EQ(layer->CreateFeature(&f), OGRERR_NONE);
    }
}

void cutTo(const fs::path &file, double fraction)
{
    fs::resize_file(file, static_cast<std::uintmax_t>(static_cast<double>(fs::file_size(file)) * fraction));
}

// ---- an output that is an input -------------------------------------------------------

struct SameFileCase {
    const char *label;
    std::function<void(Work &)> setup;  // writes the inputs (and links) in the test's directory
    std::vector<std::string> args;
    std::vector<std::string> named;  // what the message must name
};

void PrintTo(const SameFileCase &c, std::ostream *os) { *os << c.label; }

class OutputIsInput : public Work, public ::testing::WithParamInterface<SameFileCase> {
};

void gpkg(Work &w) { writeLines(w.at("same.gpkg"), "GPKG", 3); }
void shp(Work &w) { writeLines(w.at("x.shp"), "ESRI Shapefile", 3); }

// Whatever the path, and whatever links lead to it, the input is untouched,
// the run ends with status 2 and says which input the output would replace.
TEST_P(OutputIsInput, IsRefusedAndTheInputIsUntouched)
{
    const SameFileCase &c = GetParam();
    c.setup(*this);
    const auto before = snapshot();
    ASSERT_FALSE(before.empty());
    const Ran r = tool(c.args);
    EXPECT_EQ(r.rc, 2) << r.err;
    EXPECT_NE(r.err.find("source and destination must be different"), std::string::npos) << r.err;
    for (const auto &name : c.named) EXPECT_NE(r.err.find(name), std::string::npos) << name << " in " << r.err;
    EXPECT_EQ(snapshot(), before) << r.err;
}

const std::vector<SameFileCase> &sameFileCases()
{
    static const std::vector<SameFileCase> cases{
        {"SamePath", gpkg, {"space", "-d", "1000", "same.gpkg", "-o", "same.gpkg"}, {"same.gpkg"}},
        {"DotSlash", gpkg, {"space", "-d", "1000", "same.gpkg", "-o", "./same.gpkg"}, {"./same.gpkg", "same.gpkg"}},
        {"ThroughADirectory",
         [](Work &w) {
             fs::create_directory(w.at("d"));
             writeLines(w.at("d/same.gpkg"), "GPKG", 3);
         },
         {"convert", "d/same.gpkg", "-o", "d/../d/same.gpkg"},
         {"d/same.gpkg", "d/../d/same.gpkg"}},
        {"SymbolicLink",
         [](Work &w) {
             gpkg(w);
             fs::create_symlink("same.gpkg", w.at("link.gpkg"));
         },
         {"convert", "same.gpkg", "-o", "link.gpkg"},
         {"link.gpkg", "same.gpkg"}},
        {"HardLink",
         [](Work &w) {
             gpkg(w);
             fs::create_hard_link(w.at("same.gpkg"), w.at("hard.gpkg"));
         },
         {"smooth", "hard.gpkg", "-o", "same.gpkg"},
         {"hard.gpkg", "same.gpkg"}},
        {"Shapefile", shp, {"smooth", "x.shp", "-o", "x.shp"}, {"x.shp"}},
        // The .shp is another file, but the data set written there is the
        // one read: its .dbf would be replaced.
        {"ShapefileThroughItsDbf",
         [](Work &w) {
             shp(w);
             fs::rename(w.at("x.shp"), w.at("y.shp"));
             fs::rename(w.at("x.shx"), w.at("y.shx"));
         },
         {"convert", "x.dbf", "-o", "x.shp"},
         {"x.dbf"}},
        {"WktLines",
         [](Work &w) { std::ofstream(w.at("lines.wkt")) << "LINESTRING (0 0, 3 4)\n"; },
         {"length", "lines.wkt", "-o", "lines.wkt"},
         {"lines.wkt"}},
        {"SecondInputOfIntersect",
         [](Work &w) {
             std::ofstream(w.at("a.wkt")) << "LINESTRING (0 0, 2 2)\n";
             std::ofstream(w.at("b.wkt")) << "LINESTRING (0 2, 2 0)\n";
         },
         {"intersect", "a.wkt", "--with", "b.wkt", "-o", "b.wkt"},
         {"b.wkt"}},
        {"Picture",
         [](Work &w) { std::ofstream(w.at("a.wkt")) << "LINESTRING (0 0, 1 1, 2 0)\n"; },
         {"smooth", "-s", "2", "a.wkt", "--svg", "a.wkt"},
         {"a.wkt"}},
        {"DestinationBatch",
         [](Work &w) { std::ofstream(w.at("d.csv")) << "lon,lat,distance,course\n0,0,10,0\n"; },
         {"destination", "-i", "d.csv", "-o", "d.csv"},
         {"d.csv"}},
        {"CourseBatchDotSlash",
         [](Work &w) { std::ofstream(w.at("c.csv")) << "lon1,lat1,lon2,lat2\n0,0,1,0\n"; },
         {"course", "-i", "./c.csv", "-o", "c.csv"},
         {"./c.csv", "c.csv"}},
    };
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Paths, OutputIsInput, ::testing::ValuesIn(sameFileCases()),
                         [](const auto &p) { return std::string(p.param.label); });

// What only looks like the input is written as usual: a file of the same
// name elsewhere, a Shapefile's sibling of another name, standard input
// (copied before anything is written) and standard output.
TEST_F(Work, OutputBesideTheInputIsWritten)
{
    writeLines(at("x.shp"), "ESRI Shapefile", 3);
    fs::create_directory(at("sub"));
    Ran r = tool({"convert", "x.shp", "-o", "sub/x.shp"});
    EXPECT_EQ(r.rc, 0) << r.err;
    r = tool({"convert", "x.shp", "-o", "x.gpkg"});
    EXPECT_EQ(r.rc, 0) << r.err;
    r = tool({"convert", "-", "-o", "x.geojson"}, at("x.gpkg").string());
    EXPECT_EQ(r.rc, 0) << r.err;
    // Standard input read from the very file the output replaces: it was
    // copied whole before the output was begun.
    r = tool({"convert", "-", "-o", "x.gpkg"}, at("x.gpkg").string());
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(privateDirs().empty());
    for (const char *f : {"sub/x.shp", "x.gpkg", "x.geojson"}) {
        std::unique_ptr<GDALDataset> ds(GDALDataset::Open(at(f).c_str(), GDAL_OF_VECTOR));
        ASSERT_TRUE(ds) << f;
        EXPECT_EQ(ds->GetLayer(0)->GetFeatureCount(), 3) << f;
    }
}

// -o /dev/stdout names the stream the run writes to, whether it is a pipe or
// a file; written into, never replaced (as root, a finished file renamed
// over it would replace the link in /dev). A link in the test's directory
// stands for /dev/stdout here, so that a failure cannot break /dev.
TEST_F(Work, StandardOutputByNameIsWrittenInto)
{
    writeLines(at("in.gpkg"), "GPKG", 2);
    fs::create_symlink("/proc/self/fd/1", at("stdout-link"));
    Ran r = tool({"length", "LINESTRING (0 0, 3 4)", "-f", "WKT", "-o", "stdout-link"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "5\n");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(at("stdout-link"))));
    EXPECT_TRUE(privateDirs().empty());

    // /dev/stdout itself, on a pipe.
    const std::string cmd = "cd " + quote(dir_.string()) + " && " + quote(GLYPHLINE_TOOL) +
                            " convert in.gpkg -f GeoJSON -o /dev/stdout 2>&1 | grep -c '\"Feature\"'";
    FILE *p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[64] = {};
    const std::size_t n = std::fread(buf, 1, sizeof buf - 1, p);
    ::pclose(p);
    EXPECT_EQ(std::string(buf, n), "2\n");
}

// ---- a damaged input ------------------------------------------------------------------

struct DamageCase {
    const char *label;
    std::function<void(Work &)> damage;  // writes the input and damages it
    const char *input;
    const char *error;  // a regular expression of the message
};

void PrintTo(const DamageCase &c, std::ostream *os) { *os << c.label; }

class DamagedInput : public Work, public ::testing::WithParamInterface<DamageCase> {
};

// Every read error OGR reports is the end of the run, status 2, with the
// file and the feature named, and no output; OGR still gives a feature
// past the cut of a .shp (with its attributes and no geometry), so the
// error is all that tells it is damaged.
TEST_P(DamagedInput, EndsTheRunWithNoOutput)
{
    const DamageCase &c = GetParam();
    c.damage(*this);
    for (const char *out : {"out.geojson", "out.shp"}) {
        const Ran r = tool({"convert", c.input, "-o", out});
        EXPECT_EQ(r.rc, 2) << out << ": " << r.err;
        EXPECT_TRUE(std::regex_search(r.err, std::regex(c.error))) << r.err;
        EXPECT_FALSE(fs::exists(at(out))) << out;
        EXPECT_FALSE(fs::exists(at("out.dbf")));
        EXPECT_TRUE(privateDirs().empty());
    }
}

const std::vector<DamageCase> &damageCases()
{
    static const std::vector<DamageCase> cases{
        {"ShpCutShort",
         [](Work &w) {
             writeLines(w.at("x.shp"), "ESRI Shapefile", 40);
             cutTo(w.at("x.shp"), 0.6);
         },
         "x.shp", "^glyphline: x\\.shp, layer x, feature 2[34]: cannot be read: .*\\.shp"},
        {"DbfCutShort",
         [](Work &w) {
             writeLines(w.at("x.shp"), "ESRI Shapefile", 40);
             cutTo(w.at("x.dbf"), 0.6);
         },
         "x.shp", "^glyphline: x\\.shp, layer x, (after )?feature 2[0-9]: cannot be read: .*DBF"},
        // OGR reads the whole index when it opens the data set; there is no
        // feature yet to name.
        {"ShxCutShort",
         [](Work &w) {
             writeLines(w.at("x.shp"), "ESRI Shapefile", 40);
             cutTo(w.at("x.shx"), 0.6);
         },
         "x.shp", "^glyphline: x\\.shp: not a vector data set OGR can read \\(.*\\.shx"},
        {"FlatGeobufCutShort",
         [](Work &w) {
             writeLines(w.at("x.fgb"), "FlatGeobuf", 40, {"SPATIAL_INDEX=NO"});
             cutTo(w.at("x.fgb"), 0.6);
         },
         "x.fgb", "^glyphline: x\\.fgb, layer x, after feature 2[0-9]: cannot be read: .*feature"},
        // SQLite finds a GeoPackage cut short when it opens it.
        {"GeoPackageCutShort",
         [](Work &w) {
             writeLines(w.at("x.gpkg"), "GPKG", 40);
             cutTo(w.at("x.gpkg"), 0.6);
         },
         "x.gpkg", "^glyphline: x\\.gpkg: not a vector data set OGR can read \\(.*malformed"},
        // A page of features lost in the middle: the features before it come,
        // then the error.
        {"GeoPackagePageLost",
         [](Work &w) {
             writeLines(w.at("x.gpkg"), "GPKG", 3000, {"SPATIAL_INDEX=NO"});
             std::fstream f(w.at("x.gpkg"), std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(static_cast<std::streamoff>(fs::file_size(w.at("x.gpkg")) / 2 / 4096 * 4096));
             const std::string zeros(4096, '\0');
             f.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
         },
         "x.gpkg", "^glyphline: x\\.gpkg, layer x, after feature [0-9]+: cannot be read: .*malformed"},
        // GeoJSON is parsed whole when it is opened; the parser says where.
        {"GeoJsonCutShort",
         [](Work &w) {
             writeLines(w.at("x.geojson"), "GeoJSON", 40);
             cutTo(w.at("x.geojson"), 0.6);
         },
         "x.geojson", "^glyphline: x\\.geojson: not a vector data set OGR can read \\(At line [0-9]+, character"},
        {"GeoJsonSeqCutShort",
         [](Work &w) {
             writeLines(w.at("x.geojsonl"), "GeoJSONSeq", 40);
             cutTo(w.at("x.geojsonl"), 0.6);
         },
         "x.geojsonl", "^glyphline: x\\.geojsonl, layer x, (after )?feature [0-9]+: cannot be read"},
    };
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Formats, DamagedInput, ::testing::ValuesIn(damageCases()),
                         [](const auto &p) { return std::string(p.param.label); });

// A sound file of every format reads without an error and without a word
// on standard error: GDAL's warnings are no errors, and none comes here.
TEST_F(Work, SoundFilesReadWithoutComplaint)
{
    struct Sound {
        const char *file, *driver;
        std::vector<std::string> lco;
    };
    for (const Sound &s : std::vector<Sound>{{"x.shp", "ESRI Shapefile", {}},
                                              {"x.gpkg", "GPKG", {}},
                                              {"x.fgb", "FlatGeobuf", {}},
                                              {"x.geojson", "GeoJSON", {}},
                                              {"x.geojsonl", "GeoJSONSeq", {}},
                                              {"x.csv", "CSV", {"GEOMETRY=AS_WKT"}}}) {
        writeLines(at(s.file), s.driver, 40, s.lco);
        const Ran r = tool({"convert", s.file, "-o", std::string("out-") + s.file + ".gpkg"});
        EXPECT_EQ(r.rc, 0) << s.file << ": " << r.err;
        EXPECT_EQ(r.err, "") << s.file;
        std::unique_ptr<GDALDataset> ds(
            GDALDataset::Open(at(std::string("out-") + s.file + ".gpkg").c_str(), GDAL_OF_VECTOR));
        ASSERT_TRUE(ds) << s.file;
        EXPECT_EQ(ds->GetLayer(0)->GetFeatureCount(), 40) << s.file;
    }
}

// ---- a run ended by a signal -------------------------------------------------------------

// The tool, its standard input a pipe the test writes to: it reads WKT lines
// as they come, so it waits, its output begun, until the pipe closes.
struct Running {
    pid_t pid = -1;
    int in = -1;
};

Running start(const fs::path &dir, const std::vector<std::string> &args)
{
    std::vector<std::string> all{GLYPHLINE_TOOL};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (auto &a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Temporary files go into the test's directory, where the test looks.
    std::vector<std::string> env{"TMPDIR=" + dir.string()};
    for (char **e = environ; *e; ++e)
        if (std::string(*e).rfind("TMPDIR=", 0) != 0) env.emplace_back(*e);
    std::vector<char *> envp;
    for (auto &e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string err = (dir / "stderr.txt").string(), out = (dir / "stdout.txt").string();
    int p[2];
    if (::pipe(p) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(p[0], 0);
        ::close(p[0]);
        ::close(p[1]);
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(o, 1);
        ::dup2(e, 2);
        // A test run in the background of a script has SIGINT ignored, and
        // an ignored signal stays ignored across exec.
        for (int sig : {SIGINT, SIGTERM, SIGHUP}) ::signal(sig, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        if (::chdir(dir.c_str()) == 0) ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(p[0]);
    return {pid, p[1]};
}

void feed(const Running &r, const std::string &text)
{
    ASSERT_EQ(::write(r.in, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

// Waits until the run's private directory holds the output's first file.
bool waitForPrivateFile(const fs::path &dir, pid_t pid, const std::string &file)
{
    const fs::path p = dir / (".glyphline-tmp-" + std::to_string(pid) + "-" + file) / file;
    for (int i = 0; i < 200; ++i) {
        if (fs::exists(p)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

int waitFor(const Running &r)
{
    int status = 0;
    ::waitpid(r.pid, &status, 0);
    ::close(r.in);
    return status;
}

struct SignalCase {
    const char *label;
    int sig;
    const char *output;
};

void PrintTo(const SignalCase &c, std::ostream *os) { *os << c.label; }

class Interrupted : public Work, public ::testing::WithParamInterface<SignalCase> {
};

// SIGINT (Ctrl-C), SIGTERM and SIGHUP while the output is being written:
// the private directory goes, nothing appears under the output's name, and
// the run ends by the signal (a shell reports 128 + its number).
TEST_P(Interrupted, LeavesNothingBehind)
{
    const SignalCase &c = GetParam();
    const Running run = start(dir_, {"convert", "-", "-o", c.output});
    ASSERT_GT(run.pid, 0);
    feed(run, "LINESTRING (0 0, 1 1)\nLINESTRING (2 2, 3 3)\n");
    const bool begun = waitForPrivateFile(dir_, run.pid, c.output);
    ::kill(run.pid, c.sig);
    const int status = waitFor(run);
    ASSERT_TRUE(begun) << slurp(at("stderr.txt"));
    EXPECT_EQ(shellStatus(status), 128 + c.sig) << slurp(at("stderr.txt"));
    EXPECT_EQ(privateDirs(), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(at(c.output)));
}

INSTANTIATE_TEST_SUITE_P(Signals, Interrupted,
                         ::testing::Values(SignalCase{"Sigint", SIGINT, "out.shp"},
                                           SignalCase{"Sigterm", SIGTERM, "out.gpkg"},
                                           SignalCase{"Sighup", SIGHUP, "out.fgb"}),
                         [](const auto &p) { return std::string(p.param.label); });

// A signal while a GeoPackage is being updated (a layer added): the copy
// being written goes, and the GeoPackage is as it was, byte for byte.
TEST_F(Work, InterruptedUpdateLeavesTheDataSetAsItWas)
{
    ASSERT_EQ(tool({"convert", "LINESTRING (0 0, 1 1)", "-o", "data.gpkg", "-nln", "first"}).rc, 0);
    const std::string before = slurp(at("data.gpkg"));
    const Running run = start(dir_, {"convert", "-", "-o", "data.gpkg", "-update", "-nln", "second"});
    ASSERT_GT(run.pid, 0);
    feed(run, "LINESTRING (0 0, 1 1)\nLINESTRING (2 2, 3 3)\n");
    const bool begun = waitForPrivateFile(dir_, run.pid, "data.gpkg");
    ::kill(run.pid, SIGTERM);
    const int status = waitFor(run);
    ASSERT_TRUE(begun) << slurp(at("stderr.txt"));
    EXPECT_EQ(shellStatus(status), 128 + SIGTERM) << slurp(at("stderr.txt"));
    EXPECT_EQ(privateDirs(), std::vector<std::string>{});
    EXPECT_EQ(slurp(at("data.gpkg")), before);
}

// Standard input in a format OGR reads from a file is copied to a
// temporary file first; a signal during the copy removes it too.
TEST_F(Work, InterruptedCopyOfStandardInputLeavesNothingBehind)
{
    const Running run = start(dir_, {"convert", "-", "-o", "out.gpkg"});
    ASSERT_GT(run.pid, 0);
    feed(run, "{ \"type\": \"FeatureCollection\", \"features\": [\n");
    bool copying = false;
    for (int i = 0; i < 200 && !copying; ++i) {
        for (const auto &e : fs::directory_iterator(dir_))
            copying = copying || e.path().filename().string().rfind("glyphline-stdin-", 0) == 0;
        if (!copying) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(run.pid, SIGINT);
    const int status = waitFor(run);
    ASSERT_TRUE(copying) << slurp(at("stderr.txt"));
    EXPECT_EQ(shellStatus(status), 128 + SIGINT);
    for (const auto &e : fs::directory_iterator(dir_))
        EXPECT_EQ(e.path().filename().string().rfind("glyphline-stdin-", 0), std::string::npos) << e.path();
}

// A run killed outright (SIGKILL) cannot clean up: its private directory
// stays until the next run writing beside it finds its process gone and
// removes it. That of a run still going is left alone, and neither is taken
// for the new output.
TEST_F(Work, NextRunRemovesTheDirectoryOfAKilledRun)
{
    const Running killed = start(dir_, {"convert", "-", "-o", "out.shp"});
    ASSERT_GT(killed.pid, 0);
    feed(killed, "LINESTRING (0 0, 1 1)\n");
    const bool begun = waitForPrivateFile(dir_, killed.pid, "out.shp");
    ::kill(killed.pid, SIGKILL);
    waitFor(killed);
    ASSERT_TRUE(begun) << slurp(at("stderr.txt"));
    const std::string stale = ".glyphline-tmp-" + std::to_string(killed.pid) + "-out.shp";
    ASSERT_EQ(privateDirs(), std::vector<std::string>{stale});

    // This test's own process is running: a directory under its id is a live run's.
    const std::string live = ".glyphline-tmp-" + std::to_string(::getpid()) + "-out.shp";
    fs::create_directory(at(live));
    std::ofstream(at(live) / "out.shp") << "being written";

    std::ofstream(at("new.wkt")) << "LINESTRING (10 10, 20 20)\nLINESTRING (30 30, 40 40)\nLINESTRING (5 5, 6 6)\n";
    const Ran r = tool({"convert", "new.wkt", "-o", "out.shp"});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(privateDirs(), std::vector<std::string>{live});
    EXPECT_EQ(slurp(at(live) / "out.shp"), "being written");
    std::unique_ptr<GDALDataset> ds(GDALDataset::Open(at("out.shp").c_str(), GDAL_OF_VECTOR));
    ASSERT_TRUE(ds);
    EXPECT_EQ(ds->GetLayer(0)->GetFeatureCount(), 3);
}

}  // namespace
