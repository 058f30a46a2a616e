# Checks the release zip (target release_zip, made by the build): what a host
# programmer unpacks: the 32-bit and the 64-bit DLL, each a DLL of its
# machine, the C header with its version header, the host's declarations
# file, the module definition, and the README's host section.
#
#   cmake -DBUILD=... -DZIP=... -DVERSION=... -P check_release_zip.cmake
foreach(var BUILD ZIP VERSION)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} is not set")
    endif()
endforeach()

if(NOT EXISTS ${ZIP})
    message(FATAL_ERROR "no ${ZIP}: the build makes it (target release_zip)")
endif()

set(dir ${BUILD}/release-check)
file(REMOVE_RECURSE ${dir})
file(ARCHIVE_EXTRACT INPUT ${ZIP} DESTINATION ${dir})
set(top ${dir}/glyphline-${VERSION}-windows)
file(GLOB_RECURSE files RELATIVE ${top} ${top}/*)
list(SORT files)
set(expected README-host.md glyphline.def include/glyphline.h include/glyphline.inc include/glyphline_version.h
    x64/glyphline.dll x86/glyphline.dll)
if(NOT files STREQUAL expected)
    message(FATAL_ERROR "the zip holds\n  ${files}\nnot\n  ${expected}")
endif()

# The machine field of each DLL's PE header: 014c i386, 8664 x86-64.
function(pe_machine file out)
    file(READ ${file} e_lfanew OFFSET 60 LIMIT 4 HEX)
    string(REGEX REPLACE "^(..)(..)(..)(..)$" "\\4\\3\\2\\1" e_lfanew "${e_lfanew}")
    math(EXPR at "0x${e_lfanew} + 4")
    file(READ ${file} machine OFFSET ${at} LIMIT 2 HEX)
    string(REGEX REPLACE "^(..)(..)$" "\\2\\1" machine "${machine}")
    set(${out} ${machine} PARENT_SCOPE)
endfunction()
foreach(pair "x86;014c" "x64;8664")
    list(GET pair 0 arch)
    list(GET pair 1 want)
    pe_machine(${top}/${arch}/glyphline.dll machine)
    if(NOT machine STREQUAL want)
        message(FATAL_ERROR "${arch}/glyphline.dll has PE machine ${machine}, not ${want}")
    endif()
endforeach()

file(READ ${top}/include/glyphline_version.h header)
if(NOT header MATCHES "GLYPHLINE_VERSION_STRING \"${VERSION}\"")
    message(FATAL_ERROR "include/glyphline_version.h does not carry ${VERSION}")
endif()
file(READ ${top}/README-host.md readme)
foreach(needle "### Calling from a host program" "### The 32-bit DLL under Wine" "Which results depend on the platform")
    string(FIND "${readme}" "${needle}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "README-host.md lacks \"${needle}\"")
    endif()
endforeach()
string(FIND "${readme}" "## The command-line tool" at)
if(NOT at EQUAL -1)
    message(FATAL_ERROR "README-host.md runs on into the tool's section")
endif()
message(STATUS "${ZIP}: both DLLs, headers, module definition and host section")
