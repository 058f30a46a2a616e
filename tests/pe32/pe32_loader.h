/*
 * A loader for 32-bit Windows DLLs (the PE32 format) inside a 32-bit Linux
 * process: enough of what Windows' own loader does to run glyphline.dll's
 * real machine code here, under qemu-i386. See pe32_loader.c for the format
 * and for what stands in for the Windows system DLLs.
 */
#ifndef GLYPHLINE_PE32_LOADER_H
#define GLYPHLINE_PE32_LOADER_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct Pe32Image {
    unsigned char *base;      /* where the image lies in memory */
    uint32_t preferredBase;   /* where its linker meant it to lie */
    uint32_t size;            /* bytes mapped from base */
} Pe32Image;

/*
 * Maps the DLL at path, binds its imports to the stand-ins, runs its
 * start-up code (TLS callbacks, then its entry point for a process attach)
 * and sets the x87 control word to x87ControlWord, as the Windows process
 * the DLL would run in has it (0x027F).
 *   relocate  0: at the preferred base if that address is free;
 *             1: always somewhere else, so that every base relocation is
 *             applied.
 * Returns 0, or -1 with a message in err.
 */
int pe32Load(const char *path, int relocate, uint16_t x87ControlWord, Pe32Image *image, char *err,
             unsigned errSize);

/* An export by name, or by ordinal; NULL when there is none. */
void *pe32ExportByName(const Pe32Image *image, const char *name);
void *pe32ExportByOrdinal(const Pe32Image *image, uint32_t ordinal);

/* Reads and sets the x87 control word. */
uint16_t pe32X87ControlWord(void);
void pe32SetX87ControlWord(uint16_t cw);

#ifdef __cplusplus
}
#endif

#endif
