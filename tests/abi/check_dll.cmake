# Verifies a built glyphline.dll:
#  - the fifteen names, undecorated, each at its fixed ordinal, and nothing else;
#  - on 32-bit, each export's first return pops exactly its argument bytes
#    (stdcall: the callee removes the arguments);
#  - only system DLLs are imported;
#  - the mathematics come from the C runtime: sin, cos, atan2, asin, pow,
#    fmod and sqrt are imported from msvcrt.dll, no other mathematics
#    function is, and the code holds no x87 transcendental instruction
#    (which is how a statically linked copy of the toolchain's own routines
#    shows; see cmake/GlyphlineWindowsMaths.cmake);
#  - the version resource carries the project's version (VERSION, as
#    project() sets it) in its numbers and strings.
#
# Run with: cmake -DDLL=... -DOBJDUMP=... -DWINDRES=... -DBITS=4|8 -DVERSION=M.m.p -P check_dll.cmake

cmake_policy(VERSION 3.25)

# name ordinal argument-bytes
set(expected
    "AddContc 1 24" "BuildEqPtListc 2 28" "GetSegLen 3 40" "InitContc 4 16"
    "SortPolys 5 20" "BuildEqPtListv 6 40" "doBezier 7 40" "getang1 8 16"
    "initbez 9 8" "getang 10 16" "chkint 11 0" "LineInters 12 76"
    "RotateNode 13 24" "sphGetbrg 14 32" "sphGetpt 15 40")

set(failures "")
macro(fail msg)
    list(APPEND failures "${msg}")
endmacro()

execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE headers RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "objdump -p failed on ${DLL}")
endif()
string(REPLACE "\n" ";" lines "${headers}")

string(REGEX MATCH "ImageBase[ \t]+([0-9a-fA-F]+)" _ "${headers}")
set(image_base "0x${CMAKE_MATCH_1}")

# Export address table: ordinal -> RVA; name table: name -> ordinal.
set(section "")
set(ordinal_base 1)
set(names "")
foreach(line IN LISTS lines)
    if(line MATCHES "Export Address Table -- Ordinal Base ([0-9]+)")
        set(section eat)
        set(ordinal_base ${CMAKE_MATCH_1})
    elseif(line MATCHES "^\\[Ordinal/Name Pointer\\] Table")
        set(section names)
    elseif(line MATCHES "^[ \t]*$")
        set(section "")
    elseif(section STREQUAL "eat" AND line MATCHES "\\+base\\[ *([0-9]+)\\] ([0-9a-fA-F]+) Export RVA")
        set(rva_${CMAKE_MATCH_1} "0x${CMAKE_MATCH_2}")
    elseif(section STREQUAL "names" AND line MATCHES "^[ \t]*\\[ *([0-9]+)\\] ([^ \t]+)$")
        math(EXPR ord "${CMAKE_MATCH_1} + ${ordinal_base}")
        set(ord_${CMAKE_MATCH_2} ${ord})
        list(APPEND names ${CMAKE_MATCH_2})
    endif()
endforeach()

list(LENGTH names n_names)
if(NOT n_names EQUAL 15)
    fail("expected exactly 15 exported names, found ${n_names}: ${names}")
endif()

foreach(entry IN LISTS expected)
    string(REPLACE " " ";" entry "${entry}")
    list(GET entry 0 name)
    list(GET entry 1 ordinal)
    list(GET entry 2 bytes)
    if(NOT DEFINED ord_${name})
        fail("${name}: not exported under its plain name")
        continue()
    endif()
    if(NOT ord_${name} EQUAL ordinal)
        fail("${name}: ordinal ${ord_${name}}, expected ${ordinal}")
    endif()
    if(NOT BITS EQUAL 4)
        continue()
    endif()
    # Disassemble from the export's address to its first return.
    math(EXPR start "${image_base} + ${rva_${ordinal}}" OUTPUT_FORMAT HEXADECIMAL)
    math(EXPR stop "${start} + 4096" OUTPUT_FORMAT HEXADECIMAL)
    execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn
                            --start-address=${start} --stop-address=${stop} ${DLL}
                    OUTPUT_VARIABLE code)
    string(REGEX MATCH "\t(ret|retl)[ \t]*(\\$0x[0-9a-fA-F]+)?" ret "${code}")
    if(NOT ret)
        fail("${name}: no return found after ${start}")
        continue()
    endif()
    set(popped 0)
    if(CMAKE_MATCH_2)
        string(SUBSTRING "${CMAKE_MATCH_2}" 1 -1 hex)
        math(EXPR popped "${hex}")
    endif()
    if(NOT popped EQUAL bytes)
        fail("${name}: returns popping ${popped} bytes, expected ${bytes}")
    endif()
endforeach()

# Imports: system DLLs only (no libgcc, libstdc++ or winpthread).
set(system_dlls kernel32.dll msvcrt.dll user32.dll ntdll.dll)
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
foreach(imp IN LISTS imports)
    string(REPLACE "DLL Name: " "" dll "${imp}")
    string(STRIP "${dll}" dll)
    string(TOLOWER "${dll}" dll_lower)
    if(NOT dll_lower IN_LIST system_dlls AND NOT dll_lower MATCHES "^api-ms-win-")
        fail("imports a non-system DLL: ${dll}")
    endif()
endforeach()

# Mathematics from the C runtime. objdump -p lists each import block as
# "DLL Name: X" followed by its hint/ordinal and name lines; a DLL may be
# named by more than one block.
set(runtime_maths asin atan2 cos fmod pow sin sqrt)
# Every C mathematics name that could stand in an import list.
set(maths_names acos asin atan atan2 cbrt ceil cos cosh exp exp2 expm1 fabs floor fmod frexp hypot
    ldexp log log10 log1p log2 modf pow remainder round sin sincos sinh sqrt tan tanh trunc)
set(block "")
set(crt_maths "")
foreach(line IN LISTS lines)
    if(line MATCHES "DLL Name: (.+)$")
        string(STRIP "${CMAKE_MATCH_1}" block)
        string(TOLOWER "${block}" block)
    elseif(line MATCHES "^[ \t]*$")
        set(block "")
    elseif(block STREQUAL "msvcrt.dll" AND line MATCHES "^[ \t]+[0-9a-fA-F]+[ \t]+[0-9]+[ \t]+([A-Za-z0-9_]+)")
        if(CMAKE_MATCH_1 IN_LIST maths_names)
            list(APPEND crt_maths ${CMAKE_MATCH_1})
        endif()
    endif()
endforeach()
list(REMOVE_DUPLICATES crt_maths)
list(SORT crt_maths)
if(NOT crt_maths STREQUAL runtime_maths)
    list(JOIN crt_maths " " got)
    list(JOIN runtime_maths " " want)
    fail("mathematics imported from msvcrt.dll: [${got}], expected [${want}]")
endif()

execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn ${DLL} OUTPUT_VARIABLE code RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "objdump -d failed on ${DLL}")
endif()
string(REGEX MATCHALL "\t(fsin|fcos|fsincos|fptan|fpatan|f2xm1|fyl2x|fyl2xp1|fprem|fprem1|fscale)[ \n]"
       x87 "${code}")
list(LENGTH x87 n_x87)
if(n_x87 GREATER 0)
    string(REGEX REPLACE "[\t\n ]" "" x87 "${x87}")
    list(SORT x87)
    list(REMOVE_DUPLICATES x87)
    list(JOIN x87 " " kinds)
    fail("${n_x87} x87 transcendental instructions (${kinds}): mathematics linked in statically")
endif()

# Version resource: numbers M, m, p, 0 and the strings "MM.mm.pppp".
if(NOT VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
    message(FATAL_ERROR "VERSION must be M.m.p, not \"${VERSION}\"")
endif()
set(v_numbers "${CMAKE_MATCH_1}, ${CMAKE_MATCH_2}, ${CMAKE_MATCH_3}, 0")
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/GlyphlineVersion.cmake)
glyphline_rc_version_string(v_string ${VERSION})
execute_process(COMMAND ${WINDRES} -i ${DLL} -O rc OUTPUT_VARIABLE rc_text RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    fail("the DLL carries no readable resources")
endif()
foreach(needle
        "FILEVERSION ${v_numbers}"
        "PRODUCTVERSION ${v_numbers}"
        "VALUE \"FileVersion\", \"${v_string}\""
        "VALUE \"ProductVersion\", \"${v_string}\""
        "VALUE \"FileDescription\", \"glyphline utility DLL\""
        "VALUE \"InternalName\", \"glyphline.dll\""
        "VALUE \"OriginalFilename\", \"glyphline.dll\"")
    string(FIND "${rc_text}" "${needle}" at)
    if(at EQUAL -1)
        fail("version resource lacks: ${needle}")
    endif()
endforeach()

if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "glyphline.dll does not match its interface:\n  ${text}")
endif()
message(STATUS "glyphline.dll: 15 exports, ordinals, argument bytes, imports, mathematics from msvcrt.dll "
               "and version resource as expected")
