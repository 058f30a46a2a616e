# Writes the release zip for host programs:
#
#   glyphline-<version>-windows/
#     x86/glyphline.dll          32-bit (stdcall exports, what 32-bit hosts load)
#     x64/glyphline.dll          64-bit
#     include/glyphline.h, include/glyphline_version.h, include/glyphline.inc
#     glyphline.def              names and ordinals of the fifteen exports
#     README-host.md             the README's section for host programs
#
#   cmake -DDLL32=... -DDLL64=... -DSOURCE_DIR=... -DVERSION_HEADER=... -DVERSION=... -DOUT=... -P GlyphlineReleaseZip.cmake
foreach(var DLL32 DLL64 SOURCE_DIR VERSION_HEADER VERSION OUT)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} is not set")
    endif()
endforeach()

get_filename_component(out_dir ${OUT} DIRECTORY)
set(name glyphline-${VERSION}-windows)
set(stage ${out_dir}/release-stage)
set(top ${stage}/${name})
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${top}/x86 ${top}/x64 ${top}/include)
file(COPY_FILE ${DLL32} ${top}/x86/glyphline.dll)
file(COPY_FILE ${DLL64} ${top}/x64/glyphline.dll)
file(COPY_FILE ${SOURCE_DIR}/include/glyphline.h ${top}/include/glyphline.h)
file(COPY_FILE ${VERSION_HEADER} ${top}/include/glyphline_version.h)
file(COPY_FILE ${SOURCE_DIR}/include/glyphline.inc ${top}/include/glyphline.inc)
file(COPY_FILE ${SOURCE_DIR}/src/api/glyphline.def ${top}/glyphline.def)

# The host section: from "Calling from a host program" to the next
# top-level section.
file(READ ${SOURCE_DIR}/README.md readme)
string(FIND "${readme}" "### Calling from a host program" begin)
string(FIND "${readme}" "\n## The command-line tool" end)
if(begin EQUAL -1 OR end EQUAL -1 OR end LESS begin)
    message(FATAL_ERROR "README.md: the host section was not found")
endif()
math(EXPR length "${end} - ${begin}")
string(SUBSTRING "${readme}" ${begin} ${length} host)
file(WRITE ${top}/README-host.md "# glyphline ${VERSION} for host programs\n\n"
    "x86/glyphline.dll is for 32-bit hosts (stdcall), x64/glyphline.dll for 64-bit ones; both export the\n"
    "fifteen functions of include/glyphline.h by name at the ordinals of glyphline.def.\n\n${host}")

file(REMOVE ${OUT})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${OUT} --format=zip ${name}
    WORKING_DIRECTORY ${stage} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "could not write ${OUT}")
endif()
message(STATUS "wrote ${OUT}")
