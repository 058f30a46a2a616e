// A Windows host: loads "glyphline.dll" by file name, resolves every export
// by name and by ordinal (they must be the same function), reads the
// version resource through the Windows version API, and runs the golden
// cases with the library as loaded (and so with the Windows C runtime's
// mathematics).
//
//   host_windows glyphline.dll
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "glyphline.h"
#include "golden/runner.h"
#include "host/export_table.h"

namespace {

std::vector<std::string> g_failures;

// Looks an export up by name and by ordinal: both must find it, and find
// the same function.
void *resolve(HMODULE lib, const char *name, unsigned ordinal)
{
    FARPROC byName = GetProcAddress(lib, name);
    FARPROC byOrdinal = GetProcAddress(lib, MAKEINTRESOURCEA(static_cast<WORD>(ordinal)));
    if (!byName) g_failures.push_back(std::string(name) + ": not found by name");
    if (!byOrdinal) g_failures.push_back(std::string(name) + ": not found by ordinal " + std::to_string(ordinal));
    if (byName && byOrdinal && byName != byOrdinal)
        g_failures.push_back(std::string(name) + ": ordinal " + std::to_string(ordinal) + " is another function");
    return reinterpret_cast<void *>(byName);
}

std::string versionString(const std::vector<char> &info, const char *key)
{
    struct Translation {
        WORD language, codePage;
    } *tr = nullptr;
    UINT len = 0;
    if (!VerQueryValueA(info.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void **>(&tr), &len) || len < 4)
        return "";
    char path[128];
    std::snprintf(path, sizeof path, "\\StringFileInfo\\%04x%04x\\%s", tr->language, tr->codePage, key);
    char *value = nullptr;
    if (!VerQueryValueA(info.data(), path, reinterpret_cast<void **>(&value), &len) || !value) return "";
    return value;
}

void checkVersion(const char *file)
{
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(file, &handle);
    if (size == 0) {
        g_failures.push_back("no version resource");
        return;
    }
    std::vector<char> info(size);
    if (!GetFileVersionInfoA(file, 0, size, info.data())) {
        g_failures.push_back("version resource unreadable");
        return;
    }
    // The version the header was built with: numbers M.m.p.0, strings
    // "MM.mm.pppp".
    const DWORD ms = (DWORD(GLYPHLINE_VERSION_MAJOR) << 16) | DWORD(GLYPHLINE_VERSION_MINOR);
    const DWORD ls = DWORD(GLYPHLINE_VERSION_PATCH) << 16;
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", GLYPHLINE_VERSION_MAJOR, GLYPHLINE_VERSION_MINOR,
                  GLYPHLINE_VERSION_PATCH);
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT len = 0;
    if (!VerQueryValueA(info.data(), "\\", reinterpret_cast<void **>(&fixed), &len) || !fixed ||
        fixed->dwFileVersionMS != ms || fixed->dwFileVersionLS != ls || fixed->dwProductVersionMS != ms ||
        fixed->dwProductVersionLS != ls)
        g_failures.push_back(std::string("file and product version must be ") + GLYPHLINE_VERSION_STRING + ".0");

    const struct {
        const char *key, *value;
    } strings[] = {{"FileVersion", text},
                   {"ProductVersion", text},
                   {"FileDescription", "glyphline utility DLL"},
                   {"InternalName", "glyphline.dll"},
                   {"OriginalFilename", "glyphline.dll"}};
    for (const auto &s : strings) {
        const std::string got = versionString(info, s.key);
        if (got != s.value) g_failures.push_back(std::string("version ") + s.key + ": \"" + got + "\"");
    }
}

}  // namespace

int main(int argc, char **argv)
{
    const char *file = argc > 1 ? argv[1] : "glyphline.dll";
    HMODULE lib = LoadLibraryA(file);
    if (!lib) {
        std::fprintf(stderr, "host_windows: cannot load %s (error %lu)\n", file, GetLastError());
        return 2;
    }

    golden::Api api{};
    golden::resolveExports(api, [&](const char *name, unsigned ordinal) { return resolve(lib, name, ordinal); });
    checkVersion(file);

    if (g_failures.empty()) {
        const auto golden = golden::Runner(api).run();
        g_failures.insert(g_failures.end(), golden.begin(), golden.end());
    }
    for (const auto &f : g_failures) std::fprintf(stderr, "host_windows: %s\n", f.c_str());
    std::printf("host_windows: %zu failures\n", g_failures.size());
    FreeLibrary(lib);
    return g_failures.empty() ? 0 : 1;
}
