#include "atomic_output.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/syscall.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "errors.h"
#include "messages.h"

namespace gltool {

namespace fs = std::filesystem;

namespace {

const std::string kPrefix = ".glyphline-tmp-";

// ---- the inputs' files -------------------------------------------------------------
//
// Compared by device and inode, as the system sees them: "x.gpkg",
// "./x.gpkg", a symbolic link to it and a hard link of it are one file.

struct InputFile {
    dev_t dev;
    ino_t ino;
    std::string input;  // as the user named the input
    std::string file;   // the file of its data set, as OGR names it
};

std::vector<InputFile> &inputFiles()
{
    static std::vector<InputFile> files;
    return files;
}

// The real file behind a GDAL path into an archive (/vsizip/data/a.zip/a.shp
// reads data/a.zip); empty for other virtual paths (/vsimem/, /vsicurl/, ...).
std::string realFile(const std::string &path)
{
    if (path.rfind("/vsi", 0) != 0) return path;
    for (const char *archive : {"/vsizip/", "/vsigzip/", "/vsitar/", "/vsi7z/", "/vsirar/"}) {
        if (path.rfind(archive, 0) != 0) continue;
        struct stat st {};
        for (fs::path p = path.substr(std::strlen(archive)); !p.empty() && p != p.parent_path(); p = p.parent_path())
            if (::stat(p.c_str(), &st) == 0) return S_ISREG(st.st_mode) ? p.string() : std::string();
    }
    return "";
}

const InputFile *inputFileAt(const std::string &path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    for (const InputFile &f : inputFiles())
        if (f.dev == st.st_dev && f.ino == st.st_ino) return &f;
    return nullptr;
}

[[noreturn]] void refuse(const std::string &target, const std::string &written, const InputFile &f)
{
    std::string msg = "cannot write " + target + ": " + (written == target ? std::string("it") : written) +
                      " is the same file as ";
    msg += f.file == f.input ? "the input " + f.input : f.file + ", which the input " + f.input + " reads";
    throw UsageError(msg + "; source and destination must be different");
}

// ---- the private directories and temporary files, for the signal handler --------------
//
// A handler may run between any two instructions of the run, inside malloc
// too, so it touches nothing but these fixed buffers and system calls.

constexpr int kSlots = 8;
constexpr std::size_t kPathRoom = 4096;
char slotPath[kSlots][kPathRoom];
std::atomic<bool> slotUsed[kSlots];

int remember(const fs::path &dir)
{
    std::error_code ec;
    const std::string s = fs::absolute(dir, ec).string();
    // Without a slot the directory is left to the next run's clean-up.
    if (ec || s.size() >= kPathRoom) return -1;
    for (int i = 0; i < kSlots; ++i) {
        if (slotUsed[i].load()) continue;
        std::memcpy(slotPath[i], s.c_str(), s.size() + 1);
        slotUsed[i].store(true);
        return i;
    }
    return -1;
}

#ifdef __linux__
// The layout getdents64 fills in.
struct LinuxDirent64 {
    unsigned long long ino;
    long long off;
    unsigned short reclen;
    unsigned char type;
    char name[1];
};
#endif

// Removes a directory and the files in it with async-signal-safe calls only
// (opendir and readdir allocate). The files a format writes lie directly in
// it; an empty subdirectory is removed too.
void removeDirectory(const char *dir)
{
#ifdef __linux__
    const int fd = ::open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        alignas(8) char buf[4096];
        // Entries removed while listing may shift the rest: list again until empty.
        for (int pass = 0; pass < 8; ++pass) {
            bool any = false;
            ::lseek(fd, 0, SEEK_SET);
            for (;;) {
                const long n = ::syscall(SYS_getdents64, fd, buf, sizeof buf);
                if (n <= 0) break;
                for (long at = 0; at < n;) {
                    const auto *d = reinterpret_cast<const LinuxDirent64 *>(buf + at);
                    at += d->reclen;
                    const char *name = d->name;
                    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
                    any = true;
                    if (::unlinkat(fd, name, 0) != 0) ::unlinkat(fd, name, AT_REMOVEDIR);
                }
            }
            if (!any) break;
        }
        ::close(fd);
    }
#endif
    ::rmdir(dir);
}

extern "C" void onSignal(int sig)
{
    for (int i = 0; i < kSlots; ++i)
        if (slotUsed[i].load() && ::unlink(slotPath[i]) != 0) removeDirectory(slotPath[i]);
    // SA_RESETHAND restored the default action and SA_NODEFER left the
    // signal unblocked: raising it again ends the run as the signal would
    // have, which a shell reports as status 128 + sig and which stops a
    // shell loop on Ctrl-C.
    ::raise(sig);
    ::_exit(128 + sig);
}

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

void installHandlers()
{
    static bool installed = false;
    if (installed) return;
    installed = true;
    for (int sig : kSignals) {
        struct sigaction old {};
        if (::sigaction(sig, nullptr, &old) != 0) continue;
        // An ignored signal (nohup, a background job of a script) stays ignored.
        if (!(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_IGN) continue;
        struct sigaction sa {};
        sa.sa_handler = onSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESETHAND | SA_NODEFER;
        ::sigaction(sig, &sa, nullptr);
    }
}

// The signals wait while the files are moved into place, so that a data set
// lands whole or not at all.
class SignalsHeld {
public:
    SignalsHeld()
    {
        sigset_t set;
        sigemptyset(&set);
        for (int sig : kSignals) sigaddset(&set, sig);
        ::pthread_sigmask(SIG_BLOCK, &set, &old_);
    }
    ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
    SignalsHeld(const SignalsHeld &) = delete;
    SignalsHeld &operator=(const SignalsHeld &) = delete;

private:
    sigset_t old_;
};

// Private directories of runs that are gone (killed by SIGKILL, or crashed):
// their process no longer exists. One whose process may still run (or
// belongs to another user) is left alone.
void removeStale(const fs::path &parent)
{
    std::vector<fs::path> stale;
    std::error_code ec;
    for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(kPrefix, 0) != 0) continue;
        const char *digits = name.c_str() + kPrefix.size();
        char *after = nullptr;
        errno = 0;
        const long pid = std::strtol(digits, &after, 10);
        if (after == digits || *after != '-' || errno != 0 || pid <= 0 || pid == static_cast<long>(::getpid()))
            continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        std::error_code sec;
        if (fs::is_directory(it->symlink_status(sec))) stale.push_back(it->path());
    }
    for (const fs::path &p : stale) fs::remove_all(p, ec);
}

// A name for a stream the run already has (/dev/stdout, /dev/fd/3,
// /proc/self/fd/1, or a link to one): written into, never replaced. When
// standard output is redirected to a file, /dev/stdout is a link to that
// file through /proc, and a finished file renamed over the name would
// replace the link in /dev.
bool namesOpenStream(const fs::path &target)
{
    std::error_code ec;
    fs::path p = fs::absolute(target, ec);
    for (int hop = 0; !ec && hop < 40; ++hop) {
        const fs::path dir = fs::canonical(p.parent_path(), ec);
        if (ec) return false;
        if (dir.string().rfind("/proc/", 0) == 0) return true;
        p = dir / p.filename();
        if (!fs::is_symlink(fs::symlink_status(p, ec))) return false;
        const fs::path next = fs::read_symlink(p, ec);
        p = next.is_absolute() ? next : dir / next;
    }
    return false;
}

}  // namespace

void addInputFiles(const std::string &input, const std::vector<std::string> &files)
{
    for (const std::string &file : files) {
        const std::string real = realFile(file);
        struct stat st {};
        if (real.empty() || ::stat(real.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        inputFiles().push_back(InputFile{st.st_dev, st.st_ino, input, file});
    }
}

RemovedOnSignal::RemovedOnSignal(const std::string &path)
{
    installHandlers();
    slot_ = remember(path);
}

RemovedOnSignal::~RemovedOnSignal()
{
    if (slot_ >= 0) slotUsed[slot_].store(false);
}

AtomicOutput::AtomicOutput(const std::string &target, bool update) : target_(target), update_(update)
{
    if (target_.filename().empty()) throw UsageError("cannot write " + target + ": not a file name");
    // A device or a named pipe (/dev/null, /dev/stdout, a FIFO) is written
    // into as it is: a finished file renamed over it would replace it.
    std::error_code ec;
    const fs::file_status st = fs::status(target_, ec);
    if (fs::is_directory(st)) throw UsageError("cannot write " + target + ": it is a directory");
    if ((fs::exists(st) && !fs::is_regular_file(st)) || namesOpenStream(target_)) {
        direct_ = true;
        return;
    }
    if (!update_) refuseInputs({target});
    const fs::path parent = target_.parent_path().empty() ? fs::path(".") : target_.parent_path();
    removeStale(parent);
    dir_ = parent / (kPrefix + std::to_string(::getpid()) + "-" + target_.filename().string());
    installHandlers();
    fs::remove_all(dir_, ec);
    if (!fs::create_directory(dir_, ec)) throw UsageError("cannot write " + target + ": " + ec.message());
    slot_ = remember(dir_);
    // Messages (GDAL's too) name the user's path, not the private one.
    addPathAlias(path(), target_.string());
    addPathAlias(dir_.string(), target_.parent_path().empty() ? "." : target_.parent_path().string());
}

AtomicOutput::~AtomicOutput()
{
    if (direct_) return;
    std::error_code ec;
    fs::remove_all(dir_, ec);
    forget();
    removePathAlias(path());
    removePathAlias(dir_.string());
}

void AtomicOutput::forget()
{
    if (slot_ >= 0) slotUsed[slot_].store(false);
    slot_ = -1;
}

void AtomicOutput::refuseInputs(const std::vector<std::string> &files) const
{
    for (const std::string &file : files)
        if (const InputFile *f = inputFileAt(file)) refuse(target_.string(), file, *f);
}

void AtomicOutput::copyIn(const std::vector<std::string> &files) const
{
    if (direct_) throw UsageError("cannot update " + target_.string() + ": not a regular file");
    for (const std::string &file : files) {
        const fs::path from(file);
        std::error_code ec;
        fs::copy_file(from, dir_ / from.filename(), fs::copy_options::overwrite_existing, ec);
        if (ec) throw UsageError("cannot update " + target_.string() + ": cannot copy " + file + ": " + ec.message());
    }
}

void AtomicOutput::commit(const std::vector<std::string> &replaced)
{
    if (direct_) return;
    const fs::path parent = dir_.parent_path();
    const fs::path shownParent = target_.parent_path();
    const SignalsHeld held;
    std::vector<fs::path> names;
    for (const auto &entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
    // A format may write files beside the one named (a Shapefile's .dbf):
    // all are checked before the first is moved.
    if (!update_) {
        for (const fs::path &name : names)
            if (const InputFile *f = inputFileAt((parent / name).string()))
                refuse(target_.string(), (shownParent / name).string(), *f);
        refuseInputs(replaced);
    }
    std::error_code ec;
    for (const fs::path &name : names) {
        fs::rename(dir_ / name, parent / name, ec);
        if (ec) throw UsageError("cannot write " + (shownParent / name).string() + ": " + ec.message());
    }
    committed_ = true;
    // Only the old data set's own files: beside the target, named after it.
    const std::string stem = target_.stem().string() + ".";
    for (const auto &old : replaced) {
        const fs::path p(old);
        const std::string name = p.filename().string();
        const fs::path dir = p.parent_path().empty() ? fs::path(".") : p.parent_path();
        if (fs::weakly_canonical(dir, ec) != fs::weakly_canonical(parent, ec)) continue;
        if (name.rfind(stem, 0) != 0) continue;
        if (std::find(names.begin(), names.end(), p.filename()) != names.end()) continue;
        fs::remove(parent / name, ec);
    }
}

}  // namespace gltool
