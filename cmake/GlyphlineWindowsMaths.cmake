# Where the Windows DLLs take their mathematics from: the C runtime DLL,
# msvcrt.dll, the same sin, cos, atan2, asin, pow, fmod and sqrt that the
# host's own code gets on that machine.
#
# Why this needs arranging: mingw-w64's import library for msvcrt.dll leaves
# out most mathematics functions, so by default the linker takes them from the
# toolchain's static libmingwex.a instead. Those are x87 routines (fsin,
# fsincos, fpatan, fyl2x, f2xm1, fprem ...) written for the x87 unit's 64-bit
# precision, but Windows runs every program with the x87 precision set to
# 53 bits (control word 0x027F), under which they lose up to hundreds of
# thousands of ulp in doBezier's results. The runtime's own functions are
# written for that setting.
#
# The arrangement, all of it here:
#  1. cmake/msvcrt-maths.def names the seven functions as msvcrt.dll exports;
#     dlltool turns it into an import library at build time.
#  2. That library is linked into the DLL ahead of the toolchain's own
#     libraries (which the compiler driver appends after everything else), so
#     the linker binds those names to msvcrt.dll first.
#  3. -fno-builtin-sin and -fno-builtin-cos: otherwise the compiler merges a
#     sin and a cos of the same argument into one call of sincos, which
#     msvcrt.dll does not have (and libmingwex.a would supply, in x87 code).
#     sqrt stays a builtin: it compiles to the sqrtsd instruction, with a call
#     of the runtime's sqrt only for a negative argument (to set errno).
#
# tests/abi/check_dll.cmake holds every built DLL to this: exactly these
# seven mathematics imports from msvcrt.dll, and no x87 transcendental
# instruction anywhere in its code.

add_compile_options(-fno-builtin-sin -fno-builtin-cos)

find_program(GLYPHLINE_DLLTOOL NAMES ${GLYPHLINE_TRIPLE}-dlltool REQUIRED)

set(_crt_maths_def ${CMAKE_CURRENT_LIST_DIR}/msvcrt-maths.def)
set(_crt_maths_lib ${CMAKE_BINARY_DIR}/libglyphline_crt_maths.a)
add_custom_command(OUTPUT ${_crt_maths_lib}
    COMMAND ${GLYPHLINE_DLLTOOL} --input-def ${_crt_maths_def} --output-lib ${_crt_maths_lib}
    DEPENDS ${_crt_maths_def}
    COMMENT "Import library for the C runtime's mathematics (msvcrt.dll)"
    VERBATIM)
add_custom_target(glyphline_crt_maths_implib DEPENDS ${_crt_maths_lib})

# Link this into the DLL: target_link_libraries(glyphline PRIVATE glyphline_crt_maths).
add_library(glyphline_crt_maths INTERFACE)
target_link_libraries(glyphline_crt_maths INTERFACE ${_crt_maths_lib})
add_dependencies(glyphline_crt_maths glyphline_crt_maths_implib)
