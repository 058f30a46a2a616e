# The headers under src/ are the library's own: of all the compilations in
# the build (compile_commands.json), only the library's sources and the
# tests may have src/ on their include path (a unity build's batch counts
# as the sources it includes). The tool, the Python module,
# the benchmarks and the examples see only include/.
#
#   cmake -DCOMMANDS=.../compile_commands.json -DSOURCE_DIR=... -P check_private_src.cmake
cmake_policy(VERSION 3.25)
file(READ ${COMMANDS} json)
string(JSON n LENGTH "${json}")
math(EXPR last "${n} - 1")
set(offenders "")
set(outside 0)
foreach(i RANGE ${last})
    string(JSON file GET "${json}" ${i} file)
    string(JSON command GET "${json}" ${i} command)
    # A unity build compiles a generated file that includes a batch of
    # sources of one target: it stands for those sources.
    if(file MATCHES "/Unity/unity_[^/]*$")
        file(STRINGS ${file} batch REGEX "^#include ")
        list(GET batch 0 first)
        string(REGEX REPLACE "^#include \"(.*)\"$" "\\1" file "${first}")
    endif()
    if(file MATCHES "^${SOURCE_DIR}/(src|tests)/")
        continue()
    endif()
    math(EXPR outside "${outside} + 1")
    if(command MATCHES "-I *${SOURCE_DIR}/src( |$)" OR command MATCHES "-isystem *${SOURCE_DIR}/src( |$)")
        list(APPEND offenders ${file})
    endif()
endforeach()
if(outside EQUAL 0)
    message(FATAL_ERROR "no compilation outside src/ and tests/ in ${COMMANDS}")
endif()
if(offenders)
    list(JOIN offenders "\n  " text)
    message(FATAL_ERROR "compiled with src/ on the include path:\n  ${text}")
endif()
message(STATUS "${outside} compilations outside the library and the tests, none with src/ on the include path")
