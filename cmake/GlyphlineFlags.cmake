# Floating-point flags for every target of every build.
#
# Results are defined operation by operation in double precision, so the
# compiler may not fuse a multiply and an add, and 32-bit x86 must use SSE2
# rather than the x87 unit, whose extended precision changes results.
add_compile_options(-ffp-contract=off)
# (WebAssembly has only IEEE double arithmetic; emscripten calls its
# processor x86 all the same.)
if(NOT EMSCRIPTEN AND (CMAKE_SYSTEM_PROCESSOR MATCHES "^(i[3-6]86|x86|X86)$" OR
   (CMAKE_SIZEOF_VOID_P EQUAL 4 AND CMAKE_SYSTEM_PROCESSOR MATCHES "86")))
    add_compile_options(-msse2 -mfpmath=sse)
endif()

# One warning set for every target of the project: the library, the tool,
# the Python module, the tests, the benchmarks and the fuzz harnesses.
# (Headers of other projects come in as system headers and are not warned
# about.)
set(GLYPHLINE_WARNINGS -Wall -Wextra -Wpedantic -Wconversion -Wshadow)
add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:${GLYPHLINE_WARNINGS}>")

# Code-generation rules for the library's own sources.
function(glyphline_library_flags target)
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti>)
endfunction()
