# Installs the built library into a fresh prefix, then builds and runs two
# small consumers against it, a C program and a C++ program (the C++
    # interface), twice: through find_package(glyphline) and through
# pkg-config. Nothing of the source or build tree is on the consumers'
# include or library path, so only what was installed is used. VERSION is
# the project's version, which the package, the .pc file and the headers
# must all carry. One part per run (STEP), each a test case of its own:
# `install` (the fixture of the others), `cmake` (find_package) and
# `pkgconfig`.
#
#   cmake -DSTEP=... -DBUILD_DIR=... -DWORK=... -DCONSUMER=... -DCC=... -DCXX=... -DGENERATOR=... -DVERSION=...
#         -P install_and_consume.cmake
foreach(var STEP BUILD_DIR WORK CONSUMER CC CXX GENERATOR VERSION)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} is not set")
    endif()
endforeach()

function(run what)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
    endif()
    set(last_output "${out}" PARENT_SCOPE)
endfunction()

set(prefix ${WORK}/prefix)
if(STEP STREQUAL "install")
    file(REMOVE_RECURSE ${WORK})
    file(MAKE_DIRECTORY ${WORK})

    run("install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
    foreach(f include/glyphline.h include/glyphline_version.h include/glyphline.inc include/glyphline/glyphline.hpp
            include/glyphline/chains.hpp include/glyphline/smooth.hpp include/glyphline/point_lists.hpp
            include/glyphline/great_circle.hpp include/glyphline/module_state.hpp include/glyphline/plane.hpp)
        if(NOT EXISTS ${prefix}/${f})
            message(FATAL_ERROR "install did not produce ${f}")
        endif()
    endforeach()

    return()
endif()

if(NOT EXISTS ${prefix}/include/glyphline.h)
    message(FATAL_ERROR "nothing installed in ${prefix} (test install)")
endif()

# 1. CMake package.
if(STEP STREQUAL "cmake")
    run("configure the CMake consumer" ${CMAKE_COMMAND} -S ${CONSUMER} -B ${WORK}/cmake-consumer -G ${GENERATOR}
        -DCMAKE_C_COMPILER=${CC} -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_PREFIX_PATH=${prefix}
        -DCMAKE_FIND_PACKAGE_NO_PACKAGE_REGISTRY=ON -DEXPECTED_VERSION=${VERSION})
    run("build the CMake consumer" ${CMAKE_COMMAND} --build ${WORK}/cmake-consumer)
    run("run the CMake consumer" ${WORK}/cmake-consumer/consumer)
    message(STATUS "find_package: ${last_output}")
    run("run the CMake C++ consumer" ${WORK}/cmake-consumer/consumer_cxx ${VERSION})
    message(STATUS "find_package: ${last_output}")

    return()
endif()

# 2. pkg-config.
if(STEP STREQUAL "pkgconfig")
    find_program(PKG_CONFIG NAMES pkg-config pkgconf REQUIRED)
    file(GLOB pcdirs ${prefix}/*/pkgconfig ${prefix}/lib/*/pkgconfig)
    list(JOIN pcdirs ":" pcpath)
    set(ENV{PKG_CONFIG_PATH} "${pcpath}")
    set(ENV{PKG_CONFIG_LIBDIR} "${pcpath}")
    run("pkg-config" ${PKG_CONFIG} --modversion glyphline)
    string(STRIP "${last_output}" pc_version)
    if(NOT pc_version STREQUAL VERSION)
        message(FATAL_ERROR "pkg-config gives version ${pc_version}, the project ${VERSION}")
    endif()
    run("pkg-config" ${PKG_CONFIG} --variable=prefix glyphline)
    string(STRIP "${last_output}" pc_prefix)
    file(REAL_PATH "${pc_prefix}" pc_prefix)
    file(REAL_PATH "${prefix}" real_prefix)
    if(NOT pc_prefix STREQUAL real_prefix)
        message(FATAL_ERROR "pkg-config's prefix is ${pc_prefix}, not the install prefix ${real_prefix}")
    endif()
    run("pkg-config" ${PKG_CONFIG} --cflags --libs glyphline)
    string(STRIP "${last_output}" flags)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    set(libdir "")
    foreach(f IN LISTS flags)
        if(f MATCHES "^-L(.*)")
            set(libdir "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    if(libdir STREQUAL "")
        message(FATAL_ERROR "pkg-config gave no library directory: ${flags}")
    endif()
    run("build the pkg-config consumer" ${CC} ${CONSUMER}/consumer.c ${flags} -lm -Wl,-rpath,${libdir}
        -o ${WORK}/pc-consumer)
    run("run the pkg-config consumer" ${WORK}/pc-consumer)
    message(STATUS "pkg-config: ${last_output}")
    run("build the pkg-config C++ consumer" ${CXX} -std=c++20 ${CONSUMER}/consumer.cpp ${flags} -Wl,-rpath,${libdir}
        -o ${WORK}/pc-consumer-cxx)
    run("run the pkg-config C++ consumer" ${WORK}/pc-consumer-cxx ${VERSION})
    message(STATUS "pkg-config: ${last_output}")
    return()
endif()

message(FATAL_ERROR "unknown STEP ${STEP}")
