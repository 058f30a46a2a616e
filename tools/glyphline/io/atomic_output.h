// Output files that appear only when complete. The data set is written into
// a private directory beside the target and its files are renamed into place
// on success, so an error leaves nothing behind. A directory rather than a
// temporary name, because some formats write several files (a Shapefile's
// .shp, .shx, .dbf, .prj and .cpg) named after the data set.
//
// The private directory is named .glyphline-tmp-PID-NAME. It is removed
// when the run ends by an error, by SIGINT, SIGTERM or SIGHUP (the signal
// then ends the run as it would have: exit status 128 + its number), and,
// when a run was killed outright (SIGKILL, a crash), by the next run that
// writes into that directory: its process is gone.
//
// An output never replaces an input: a target that is the same file as one
// the run reads (through any name, symbolic or hard link), or a data set
// whose files include one, is refused before anything is written. An
// update (a layer added to a GeoPackage the run reads another layer of) is
// the exception: it is written into a copy, the input is read from the
// file in place, and the copy replaces it only when complete.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace gltool {

// Notes the files an input reads (the data set's files as OGR lists them);
// `input` is the input as the user named it, for messages. Only regular
// files count: standard input, a device or a named pipe is no file an
// output could replace.
void addInputFiles(const std::string &input, const std::vector<std::string> &files);

// A temporary file of the run (standard input copied for a driver that
// seeks), removed by the signals that remove the private directories; the
// owner removes it otherwise.
class RemovedOnSignal {
public:
    explicit RemovedOnSignal(const std::string &path);
    ~RemovedOnSignal();
    RemovedOnSignal(const RemovedOnSignal &) = delete;
    RemovedOnSignal &operator=(const RemovedOnSignal &) = delete;

private:
    int slot_ = -1;
};

class AtomicOutput {
public:
    // A UsageError when the target is an input, is a directory, or its
    // private directory cannot be made.
    // With `update`, the target may be an input's file (see above).
    explicit AtomicOutput(const std::string &target, bool update = false);
    ~AtomicOutput();
    AtomicOutput(const AtomicOutput &) = delete;
    AtomicOutput &operator=(const AtomicOutput &) = delete;

    // Where to write: a path of the target's file name in the private directory.
    // A device or named pipe is written directly.
    std::string path() const { return direct_ ? target_.string() : (dir_ / target_.filename()).string(); }
    bool direct() const { return direct_; }
    // A UsageError when one of `files` (those the output will replace) is an
    // input's file.
    void refuseInputs(const std::vector<std::string> &files) const;
    // Copies `files` (an existing data set's files, beside the target) into
    // the private directory, to be updated there: the data set in place is
    // untouched until commit moves the updated copy over it.
    void copyIn(const std::vector<std::string> &files) const;
    // Moves every file written into place beside the target, then removes
    // those of `replaced` (the files of the data set that was there) that
    // the new one does not have: a Shapefile's old spatial index or code
    // page file would otherwise describe data that is gone. Nothing is
    // moved when one of them would land on an input's file.
    void commit(const std::vector<std::string> &replaced = {});

private:
    void forget();
    std::filesystem::path target_;
    std::filesystem::path dir_;
    int slot_ = -1;  // where the signal handler finds dir_
    bool committed_ = false;
    bool direct_ = false;  // the target is a device or a named pipe
    bool update_ = false;  // an updated copy may replace an input's file
};

}  // namespace gltool
