/*
 * Loads a 32-bit Windows DLL into a 32-bit Linux process and runs it.
 *
 * The file format (PE32, "portable executable"), as far as a loader needs
 * it. All fields are little-endian; offsets are in bytes.
 *
 *   0x00          DOS header, starting "MZ"; the 32-bit field at 0x3C holds
 *                 the file offset of the PE header
 *   PE header     "PE\0\0", then the COFF file header (20 bytes: machine
 *                 0x014C for i386, the number of sections, the size of the
 *                 optional header), then the optional header (PE32: it
 *                 starts with 0x010B): entry point, preferred base address,
 *                 size of the image in memory, size of the headers, and a
 *                 table of data directories, each an {address, size} pair:
 *                 0 exports, 1 imports, 5 base relocations, 9 TLS
 *   section table 40 bytes per section: name, size in memory, address,
 *                 size and offset of its bytes in the file
 *
 * Addresses inside the image are RVAs (relative virtual addresses): offsets
 * from wherever the image's first byte lies in memory, not file offsets.
 * Loading is therefore: reserve the image's size, copy the headers and each
 * section's bytes to base + the section's RVA (the rest stays zero), and
 * then make the image fit the process:
 *
 *   base relocations  the code holds absolute addresses computed for the
 *                     preferred base; when the image lies elsewhere, each
 *                     listed 32-bit word gets the difference added
 *   imports           the image names each function it needs from another
 *                     DLL; the loader writes that function's address into
 *                     the image's import address table, through which the
 *                     code calls it
 *   start-up          TLS callbacks, then the entry point (DllMain) with
 *                     DLL_PROCESS_ATTACH
 *
 * Exports go the other way: a table of function RVAs indexed by ordinal
 * minus a base, and a sorted table of names, each with its ordinal index.
 *
 * Nothing of Windows is here. msvcrt.dll's memory, string and mathematics
 * functions are the 32-bit C library's functions of the same name (both
 * are cdecl: the caller pops the arguments, a double comes back on the x87
 * stack). The C runtime's start-up plumbing and kernel32.dll's functions
 * are small stand-ins, kernel32's with the stdcall convention and exactly
 * their Windows argument sizes, because the callee pops them. Any import
 * not in the table is refused by name.
 */
#define _GNU_SOURCE
#include "pe32_loader.h"

#include <asm/ldt.h>
#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#define STDCALL __attribute__((stdcall))

/* ---- the x87 control word ----------------------------------------------- */

uint16_t pe32X87ControlWord(void)
{
    uint16_t cw;
    __asm__ volatile("fnstcw %0" : "=m"(cw) : : "memory");
    return cw;
}

void pe32SetX87ControlWord(uint16_t cw)
{
    __asm__ volatile("fldcw %0" : : "m"(cw) : "memory");
}

/* ---- msvcrt.dll ------------------------------------------------------------ */

/*
 * The mathematics. Windows runs programs with the x87 precision at 53 bits
 * (0x027F); the 32-bit C library's x87 routines are written for the Linux
 * default of 64 bits (0x037F). Each call runs under that, and the caller's
 * word is restored: the C library's own functions, with their own results.
 * (This file is built with -fno-builtin, so each is a real call.)
 */
#define LINUX_X87 0x037F
#define CRT_MATH1(f)                                \
    static double crt_##f(double x)                 \
    {                                               \
        const uint16_t cw = pe32X87ControlWord();   \
        pe32SetX87ControlWord(LINUX_X87);           \
        const double r = f(x);                      \
        pe32SetX87ControlWord(cw);                  \
        return r;                                   \
    }
#define CRT_MATH2(f)                                \
    static double crt_##f(double x, double y)       \
    {                                               \
        const uint16_t cw = pe32X87ControlWord();   \
        pe32SetX87ControlWord(LINUX_X87);           \
        const double r = f(x, y);                   \
        pe32SetX87ControlWord(cw);                  \
        return r;                                   \
    }
CRT_MATH1(sin)
CRT_MATH1(cos)
CRT_MATH1(asin)
CRT_MATH1(sqrt)
CRT_MATH2(atan2)
CRT_MATH2(pow)
CRT_MATH2(fmod)

/* Start-up plumbing of mingw-w64's DLL start-up code. */
typedef void (*InitFn)(void);
static void crt_initterm(InitFn *first, InitFn *last)  /* runs a table of initialisers */
{
    for (; first < last; ++first)
        if (*first) (*first)();
}
static void crt_lock(int n) { (void)n; }  /* one thread: nothing to lock */
static void crt_unlock(int n) { (void)n; }
static void crt_amsg_exit(int code)
{
    fprintf(stderr, "pe32: the DLL's C runtime gave up (_amsg_exit %d)\n", code);
    abort();
}
static int crt_kbhit(void) { return 0; }  /* no console: no key is ever waiting */
static int crt_getch(void)
{
    fprintf(stderr, "pe32: _getch called with no key waiting\n");
    abort();
}
/* The C runtime's FILE array: only its address is taken (for error
 * messages to stderr, which fwrite and vfprintf below send to ours). */
static char crt_iob[3][32];
static size_t crt_fwrite(const void *p, size_t size, size_t n, void *file)
{
    (void)file;
    return fwrite(p, size, n, stderr);
}
static int crt_vfprintf(void *file, const char *format, va_list args)
{
    (void)file;
    return vfprintf(stderr, format, args);
}

/* ---- kernel32.dll ---------------------------------------------------------- */

/* One thread and no other modules: the critical sections need do nothing,
 * and GetModuleHandleA says no module is loaded (the start-up code asks
 * for a libgcc DLL, to use its unwinding tables if it is there). */
static void STDCALL k32_InitializeCriticalSection(void *cs) { (void)cs; }
static void STDCALL k32_DeleteCriticalSection(void *cs) { (void)cs; }
static void STDCALL k32_EnterCriticalSection(void *cs) { (void)cs; }
static void STDCALL k32_LeaveCriticalSection(void *cs) { (void)cs; }
static void *STDCALL k32_GetModuleHandleA(const char *name) { (void)name; return NULL; }
static void *STDCALL k32_LoadLibraryA(const char *name) { (void)name; return NULL; }
static int STDCALL k32_FreeLibrary(void *module) { (void)module; return 1; }
static void *STDCALL k32_GetProcAddress(void *module, const char *name) { (void)module; (void)name; return NULL; }
static uint32_t STDCALL k32_GetLastError(void) { return 0; }
static void STDCALL k32_Sleep(uint32_t ms) { usleep(ms * 1000u); }
static void *STDCALL k32_TlsGetValue(uint32_t index) { (void)index; return NULL; }
/* The image is mapped readable, writable and executable throughout. */
static int STDCALL k32_VirtualProtect(void *p, uint32_t size, uint32_t protect, uint32_t *old)
{
    (void)p, (void)size, (void)protect;
    *old = 0x40; /* PAGE_EXECUTE_READWRITE */
    return 1;
}
static Pe32Image g_image;  /* the one image this loader holds */
static uint32_t STDCALL k32_VirtualQuery(const void *p, uint32_t *info, uint32_t size)
{
    /* MEMORY_BASIC_INFORMATION: base, allocation base, allocation protection,
     * region size, state, protection, type. */
    if (size < 28) return 0;
    const uint32_t page = (uint32_t)(uintptr_t)p & ~0xFFFu;
    const uint32_t end = (uint32_t)(uintptr_t)g_image.base + g_image.size;
    const uint32_t mbi[7] = {page, (uint32_t)(uintptr_t)g_image.base, 0x40, end > page ? end - page : 0x1000,
                             0x1000 /* MEM_COMMIT */, 0x40, 0x1000000 /* MEM_IMAGE */};
    memcpy(info, mbi, sizeof mbi);
    return sizeof mbi;
}

/* ---- the import table ---------------------------------------------------- */

typedef struct Binding {
    const char *dll, *name;
    void *address;
} Binding;

static const Binding kBindings[] = {
    {"msvcrt.dll", "sin", (void *)crt_sin},
    {"msvcrt.dll", "cos", (void *)crt_cos},
    {"msvcrt.dll", "asin", (void *)crt_asin},
    {"msvcrt.dll", "atan2", (void *)crt_atan2},
    {"msvcrt.dll", "pow", (void *)crt_pow},
    {"msvcrt.dll", "fmod", (void *)crt_fmod},
    {"msvcrt.dll", "sqrt", (void *)crt_sqrt},
    {"msvcrt.dll", "malloc", (void *)malloc},
    {"msvcrt.dll", "calloc", (void *)calloc},
    {"msvcrt.dll", "realloc", (void *)realloc},
    {"msvcrt.dll", "free", (void *)free},
    {"msvcrt.dll", "memmove", (void *)memmove},
    {"msvcrt.dll", "memset", (void *)memset},
    {"msvcrt.dll", "strlen", (void *)strlen},
    {"msvcrt.dll", "strncmp", (void *)strncmp},
    {"msvcrt.dll", "abort", (void *)abort},
    {"msvcrt.dll", "fwrite", (void *)crt_fwrite},
    {"msvcrt.dll", "vfprintf", (void *)crt_vfprintf},
    {"msvcrt.dll", "_iob", (void *)crt_iob}, /* data: the slot gets its address */
    {"msvcrt.dll", "_initterm", (void *)crt_initterm},
    {"msvcrt.dll", "_lock", (void *)crt_lock},
    {"msvcrt.dll", "_unlock", (void *)crt_unlock},
    {"msvcrt.dll", "_amsg_exit", (void *)crt_amsg_exit},
    {"msvcrt.dll", "_kbhit", (void *)crt_kbhit},
    {"msvcrt.dll", "_getch", (void *)crt_getch},
    {"kernel32.dll", "InitializeCriticalSection", (void *)k32_InitializeCriticalSection},
    {"kernel32.dll", "DeleteCriticalSection", (void *)k32_DeleteCriticalSection},
    {"kernel32.dll", "EnterCriticalSection", (void *)k32_EnterCriticalSection},
    {"kernel32.dll", "LeaveCriticalSection", (void *)k32_LeaveCriticalSection},
    {"kernel32.dll", "GetModuleHandleA", (void *)k32_GetModuleHandleA},
    {"kernel32.dll", "LoadLibraryA", (void *)k32_LoadLibraryA},
    {"kernel32.dll", "FreeLibrary", (void *)k32_FreeLibrary},
    {"kernel32.dll", "GetProcAddress", (void *)k32_GetProcAddress},
    {"kernel32.dll", "GetLastError", (void *)k32_GetLastError},
    {"kernel32.dll", "Sleep", (void *)k32_Sleep},
    {"kernel32.dll", "TlsGetValue", (void *)k32_TlsGetValue},
    {"kernel32.dll", "VirtualProtect", (void *)k32_VirtualProtect},
    {"kernel32.dll", "VirtualQuery", (void *)k32_VirtualQuery},
};

static void *lookupBinding(const char *dll, const char *name)
{
    for (size_t i = 0; i < sizeof kBindings / sizeof kBindings[0]; ++i)
        if (strcasecmp(kBindings[i].dll, dll) == 0 && strcmp(kBindings[i].name, name) == 0)
            return kBindings[i].address;
    return NULL;
}

/* ---- the thread block -------------------------------------------------------- */

/*
 * On 32-bit Windows the %fs segment points at the thread's information
 * block; mingw-w64's start-up code reads its own address from %fs:0x18 and
 * from there the stack base (offset 4), as an identifier of the thread.
 * A zeroed block with those two fields set serves; Linux gives %fs a base
 * address through set_thread_area (the C library uses %gs, not %fs).
 */
static uint32_t g_threadBlock[1024];

static int installThreadBlock(char *err, unsigned errSize)
{
    g_threadBlock[0x18 / 4] = (uint32_t)(uintptr_t)g_threadBlock; /* self */
    g_threadBlock[0x04 / 4] = (uint32_t)(uintptr_t)__builtin_frame_address(0); /* stack base */
    struct user_desc d;
    memset(&d, 0, sizeof d);
    d.entry_number = (unsigned)-1; /* any free entry */
    d.base_addr = (uint32_t)(uintptr_t)g_threadBlock;
    d.limit = sizeof g_threadBlock - 1;
    d.seg_32bit = 1;
    d.useable = 1;
    if (syscall(SYS_set_thread_area, &d) != 0) {
        snprintf(err, errSize, "set_thread_area failed");
        return -1;
    }
    const uint16_t selector = (uint16_t)(d.entry_number << 3 | 3); /* GDT entry, user privilege */
    __asm__ volatile("movw %0, %%fs" : : "r"(selector));
    return 0;
}

/* ---- loading --------------------------------------------------------------- */

#define U16(p) (*(const uint16_t *)(const void *)(p))
#define U32(p) (*(const uint32_t *)(const void *)(p))

/* Optional-header offsets (PE32) and directory numbers. */
enum {
    OPT_ENTRY = 16, OPT_IMAGE_BASE = 28, OPT_SIZE_OF_IMAGE = 56, OPT_SIZE_OF_HEADERS = 60,
    OPT_DIRECTORY_COUNT = 92, OPT_DIRECTORIES = 96,
    DIR_EXPORT = 0, DIR_IMPORT = 1, DIR_BASERELOC = 5, DIR_TLS = 9,
};

static const unsigned char *g_optional; /* the mapped image's optional header */

static int fail(char *err, unsigned errSize, const char *what)
{
    snprintf(err, errSize, "%s", what);
    return -1;
}

/* The RVA and size of data directory d, or 0 when the image has none. */
static uint32_t directory(int d, uint32_t *size)
{
    if ((uint32_t)d >= U32(g_optional + OPT_DIRECTORY_COUNT)) return *size = 0;
    *size = U32(g_optional + OPT_DIRECTORIES + 8 * d + 4);
    return U32(g_optional + OPT_DIRECTORIES + 8 * d);
}

static int mapImage(const unsigned char *file, size_t fileSize, int relocate, char *err, unsigned errSize)
{
    if (fileSize < 0x40 || U16(file) != 0x5A4D) return fail(err, errSize, "no MZ header");
    const uint32_t pe = U32(file + 0x3C);
    if (pe > fileSize - 24 || memcmp(file + pe, "PE\0\0", 4) != 0) return fail(err, errSize, "no PE header");
    const unsigned char *coff = file + pe + 4;
    const unsigned char *opt = coff + 20;
    if (U16(coff) != 0x014C || U16(opt) != 0x010B) return fail(err, errSize, "not a 32-bit x86 image");
    const unsigned nSections = U16(coff + 2);
    const unsigned char *sections = opt + U16(coff + 16);

    const uint32_t preferred = U32(opt + OPT_IMAGE_BASE);
    const uint32_t size = U32(opt + OPT_SIZE_OF_IMAGE);
    /* A hint, not a demand: the image goes where the address is free, and
     * is relocated when that is not its preferred base. */
    void *hint = relocate ? NULL : (void *)(uintptr_t)preferred;
    unsigned char *base = mmap(hint, size, PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) return fail(err, errSize, "cannot reserve the image's memory");
    if (relocate && (uint32_t)(uintptr_t)base == preferred) return fail(err, errSize, "mapped at the preferred base");

    memcpy(base, file, U32(opt + OPT_SIZE_OF_HEADERS));
    for (unsigned i = 0; i < nSections; ++i) {
        const unsigned char *s = sections + 40 * i;
        const uint32_t vsize = U32(s + 8), rva = U32(s + 12), rawSize = U32(s + 16), rawAt = U32(s + 20);
        /* Debug sections lie beyond the image's size: they are not loaded. */
        if (rva >= size) continue;
        uint32_t n = rawSize < vsize ? rawSize : vsize;
        if (n > size - rva) n = size - rva;
        if (rawAt > fileSize || n > fileSize - rawAt) return fail(err, errSize, "a section lies outside the file");
        memcpy(base + rva, file + rawAt, n);
    }
    g_image.base = base;
    g_image.preferredBase = preferred;
    g_image.size = size;
    g_optional = base + (opt - file);
    return 0;
}

/* Base relocations: blocks of {page RVA, block size} followed by 16-bit
 * entries, type in the top 4 bits (3: a 32-bit address; 0: padding) and
 * the offset within the page in the low 12. */
static int applyRelocations(char *err, unsigned errSize)
{
    const uint32_t delta = (uint32_t)(uintptr_t)g_image.base - g_image.preferredBase;
    uint32_t size;
    const uint32_t rva = directory(DIR_BASERELOC, &size);
    if (delta == 0) return 0;
    if (rva == 0) return fail(err, errSize, "not at its preferred base, and no relocations");
    for (const unsigned char *b = g_image.base + rva, *end = b + size; b < end; b += U32(b + 4)) {
        const uint32_t page = U32(b);
        const uint32_t blockSize = U32(b + 4);
        if (blockSize < 8) return fail(err, errSize, "bad relocation block");
        for (uint32_t k = 8; k < blockSize; k += 2) {
            const uint16_t entry = U16(b + k);
            if (entry >> 12 == 3)
                *(uint32_t *)(void *)(g_image.base + page + (entry & 0xFFFu)) += delta;
            else if (entry >> 12 != 0)
                return fail(err, errSize, "relocation of a type other than HIGHLOW");
        }
    }
    return 0;
}

/* Imports: 20-byte descriptors, ended by a zeroed one: {RVA of the lookup
 * table, time stamp, forwarder chain, RVA of the DLL's name, RVA of the
 * import address table}. Each lookup entry is the RVA of a 2-byte hint and
 * a name (or, with the top bit set, an ordinal); the same entry of the
 * address table receives the address. */
static int bindImports(char *err, unsigned errSize)
{
    uint32_t size;
    const uint32_t rva = directory(DIR_IMPORT, &size);
    if (rva == 0) return 0;
    for (const unsigned char *d = g_image.base + rva; U32(d + 12) != 0; d += 20) {
        const char *dll = (const char *)g_image.base + U32(d + 12);
        const uint32_t *lookup = (const uint32_t *)(void *)(g_image.base + (U32(d) ? U32(d) : U32(d + 16)));
        uint32_t *slots = (uint32_t *)(void *)(g_image.base + U32(d + 16));
        for (; *lookup; ++lookup, ++slots) {
            if (*lookup & 0x80000000u) {
                snprintf(err, errSize, "%s: import by ordinal %u", dll, *lookup & 0xFFFFu);
                return -1;
            }
            const char *name = (const char *)g_image.base + *lookup + 2;
            void *address = lookupBinding(dll, name);
            if (!address) {
                snprintf(err, errSize, "%s!%s: no stand-in for this import", dll, name);
                return -1;
            }
            *slots = (uint32_t)(uintptr_t)address;
        }
    }
    return 0;
}

typedef void(STDCALL *TlsCallback)(void *module, uint32_t reason, void *reserved);
typedef int(STDCALL *DllEntry)(void *module, uint32_t reason, void *reserved);
enum { DLL_PROCESS_ATTACH = 1 };

/* The TLS directory: {start, end, address of the index, address of the
 * callback list, ...}, absolute addresses (so relocated). The loader
 * writes the module's TLS slot number (0) into the index, then calls each
 * callback of the null-ended list; the entry point comes last. */
static int startUp(char *err, unsigned errSize)
{
    uint32_t size;
    const uint32_t tls = directory(DIR_TLS, &size);
    if (tls) {
        const unsigned char *t = g_image.base + tls;
        if (U32(t + 8)) *(uint32_t *)(uintptr_t)U32(t + 8) = 0;
        for (const uint32_t *cb = (const uint32_t *)(uintptr_t)U32(t + 12); cb && *cb; ++cb)
            ((TlsCallback)(uintptr_t)*cb)(g_image.base, DLL_PROCESS_ATTACH, NULL);
    }
    const uint32_t entry = U32(g_optional + OPT_ENTRY);
    if (entry && !((DllEntry)(void *)(g_image.base + entry))(g_image.base, DLL_PROCESS_ATTACH, NULL))
        return fail(err, errSize, "the DLL's entry point refused the process attach");
    return 0;
}

int pe32Load(const char *path, int relocate, uint16_t x87ControlWord, Pe32Image *image, char *err, unsigned errSize)
{
    if (g_image.base) return fail(err, errSize, "one image per process");
    FILE *f = fopen(path, "rb");
    if (!f) return fail(err, errSize, "cannot open the DLL");
    fseek(f, 0, SEEK_END);
    const long fileSize = ftell(f);
    fseek(f, 0, SEEK_SET);
    unsigned char *file = malloc((size_t)fileSize);
    const int ok = file && fread(file, 1, (size_t)fileSize, f) == (size_t)fileSize;
    fclose(f);
    int rc = ok ? mapImage(file, (size_t)fileSize, relocate, err, errSize) : fail(err, errSize, "cannot read the DLL");
    free(file);
    if (rc == 0) rc = applyRelocations(err, errSize);
    if (rc == 0) rc = bindImports(err, errSize);
    if (rc == 0) rc = installThreadBlock(err, errSize);
    if (rc == 0) {
        pe32SetX87ControlWord(x87ControlWord);
        rc = startUp(err, errSize);
    }
    if (rc == 0) *image = g_image;
    return rc;
}

/* The export directory: ..., ordinal base (at 16), number of functions,
 * number of names, RVAs of the function table, the name table and the
 * name-to-ordinal-index table (at 28, 32, 36). */
void *pe32ExportByOrdinal(const Pe32Image *image, uint32_t ordinal)
{
    uint32_t size;
    const uint32_t rva = directory(DIR_EXPORT, &size);
    if (!rva || image->base != g_image.base) return NULL;
    const unsigned char *e = image->base + rva;
    const uint32_t index = ordinal - U32(e + 16);
    if (index >= U32(e + 20)) return NULL;
    const uint32_t fn = U32(image->base + U32(e + 28) + 4 * index);
    return fn ? image->base + fn : NULL;
}

void *pe32ExportByName(const Pe32Image *image, const char *name)
{
    uint32_t size;
    const uint32_t rva = directory(DIR_EXPORT, &size);
    if (!rva || image->base != g_image.base) return NULL;
    const unsigned char *e = image->base + rva;
    for (uint32_t i = 0; i < U32(e + 24); ++i) {
        if (strcmp((const char *)image->base + U32(image->base + U32(e + 32) + 4 * i), name) == 0) {
            const uint32_t index = U16(image->base + U32(e + 36) + 2 * i);
            return pe32ExportByOrdinal(image, index + U32(e + 16));
        }
    }
    return NULL;
}
