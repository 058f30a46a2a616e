# Checks the Debian packages that cpack wrote (the `deb` workflow's package
# step, into PACKAGES_DIR), one part per run (STEP), so that each part is a
# test case of its own:
#   fields     one .deb per package at this version, with its control fields
#   lintian    lintian on one package (PACKAGE): no errors
#   unpack     the packages unpacked into a throwaway root (the fixture of
#              the parts below)
#   cmake      a C and a C++ consumer (tests/install/consumer) through the
#              installed CMake package
#   pkgconfig  the same through the installed .pc file, which, installed
#              under the prefix /usr, must still give the unpacked root's
#              directories
#   tool       the tool
#   python     the Python package with Debian's python3
# each with the unpacked root's libglyphline.so.1 (LD_LIBRARY_PATH), which
# ldd must show.
foreach(var STEP PACKAGES_DIR WORK CONSUMER LINTIAN DPKG_DEB CC CXX GENERATOR VERSION LIBDIR PYTHON PYTHON_DIR PACKAGES)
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
    set(last_error "${err}" PARENT_SCOPE)
endfunction()

# The package file of package p, which must be there exactly once.
function(deb_of p out)
    file(GLOB deb ${PACKAGES_DIR}/${p}_${VERSION}_*.deb)
    list(LENGTH deb n)
    if(NOT n EQUAL 1)
        message(FATAL_ERROR "no single ${p}_${VERSION}_*.deb in ${PACKAGES_DIR} (found ${n}): "
                            "the packages are made by the package step, `cpack --preset deb`")
    endif()
    set(${out} ${deb} PARENT_SCOPE)
endfunction()

string(REPLACE "," ";" packages "${PACKAGES}")
set(root ${WORK}/root)
set(libdir ${root}/usr/${LIBDIR})

if(STEP STREQUAL "fields")
    foreach(p IN LISTS packages)
        deb_of(${p} deb)
        run("dpkg-deb --field" ${DPKG_DEB} --field ${deb} Package Version Architecture Depends)
        string(REPLACE "\n" "\n    " fields "${last_output}")
        message(STATUS "${p}:\n    ${fields}")
        if(NOT last_output MATCHES "Package: ${p}\n" OR NOT last_output MATCHES "Version: ${VERSION}\n")
            message(FATAL_ERROR "${deb} does not say package ${p}, version ${VERSION}")
        endif()
    endforeach()
    return()
endif()

if(STEP STREQUAL "lintian")
    deb_of(${PACKAGE} deb)
    execute_process(COMMAND ${LINTIAN} --tag-display-limit 0 ${deb}
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    message(STATUS "lintian ${PACKAGE} (exit ${rc}):\n${out}${err}")
    string(REGEX MATCHALL "(^|\n)E: [^\n]*" errors "${out}")
    list(LENGTH errors n_errors)
    if(n_errors GREATER 0)
        message(FATAL_ERROR "lintian reports ${n_errors} errors on ${PACKAGE}")
    endif()
    if(NOT rc EQUAL 0 AND NOT rc EQUAL 1)
        message(FATAL_ERROR "lintian did not run (exit ${rc})")
    endif()
    message(STATUS "lintian: no errors")
    return()
endif()

if(STEP STREQUAL "unpack")
    file(REMOVE_RECURSE ${WORK})
    file(MAKE_DIRECTORY ${WORK})
    foreach(p IN LISTS packages)
        deb_of(${p} deb)
        run("dpkg-deb -x ${deb}" ${DPKG_DEB} -x ${deb} ${root})
    endforeach()
    if(NOT EXISTS ${libdir}/libglyphline.so.1)
        message(FATAL_ERROR "no ${libdir}/libglyphline.so.1 in the unpacked root")
    endif()
    message(STATUS "unpacked into ${root}")
    return()
endif()

if(NOT EXISTS ${libdir}/libglyphline.so.1)
    message(FATAL_ERROR "no ${libdir}/libglyphline.so.1: the packages are not unpacked (test deb_unpack)")
endif()
set(ENV{LD_LIBRARY_PATH} ${libdir})

if(STEP STREQUAL "cmake")
    # The C and C++ consumers through the CMake package.
    run("configure the CMake consumer" ${CMAKE_COMMAND} -S ${CONSUMER} -B ${WORK}/cmake-consumer -G ${GENERATOR}
        -DCMAKE_C_COMPILER=${CC} -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_PREFIX_PATH=${root}/usr
        -DCMAKE_FIND_PACKAGE_NO_PACKAGE_REGISTRY=ON -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF
        -DEXPECTED_VERSION=${VERSION})
    run("build the CMake consumer" ${CMAKE_COMMAND} --build ${WORK}/cmake-consumer)
    foreach(prog consumer consumer_cxx)
        run("run ${prog}" ${WORK}/cmake-consumer/${prog} ${VERSION})
        message(STATUS "find_package: ${last_output}")
        run("ldd ${prog}" ldd ${WORK}/cmake-consumer/${prog})
        if(NOT last_output MATCHES "libglyphline\\.so\\.1 => ${libdir}/libglyphline\\.so\\.1")
            message(FATAL_ERROR "${prog} does not use the unpacked library:\n${last_output}")
        endif()
    endforeach()
    return()
endif()

if(STEP STREQUAL "pkgconfig")
    # The same through pkg-config: the .pc file lies in <prefix>/<libdir>/pkgconfig
    # with the prefix /usr and a multiarch libdir, and must give the unpacked
    # root's directories.
    find_program(PKG_CONFIG NAMES pkg-config pkgconf REQUIRED)
    set(ENV{PKG_CONFIG_PATH} ${libdir}/pkgconfig)
    set(ENV{PKG_CONFIG_LIBDIR} ${libdir}/pkgconfig)
    foreach(check "modversion;${VERSION}" "variable=prefix;${root}/usr" "variable=libdir;${libdir}"
                  "variable=includedir;${root}/usr/include")
        list(GET check 0 option)
        list(GET check 1 want)
        run("pkg-config --${option}" ${PKG_CONFIG} --${option} glyphline)
        string(STRIP "${last_output}" got)
        if(IS_ABSOLUTE "${want}")
            file(REAL_PATH "${got}" got)
        endif()
        if(NOT got STREQUAL want)
            message(FATAL_ERROR "pkg-config --${option} glyphline gives ${got}, not ${want}")
        endif()
    endforeach()
    run("pkg-config" ${PKG_CONFIG} --cflags --libs glyphline)
    string(STRIP "${last_output}" flags)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    run("build the pkg-config consumer" ${CC} ${CONSUMER}/consumer.c ${flags} -lm -o ${WORK}/pc-consumer)
    run("run the pkg-config consumer" ${WORK}/pc-consumer)
    message(STATUS "pkg-config: ${last_output}")
    run("build the pkg-config C++ consumer" ${CXX} -std=c++20 ${CONSUMER}/consumer.cpp ${flags} -o ${WORK}/pc-consumer-cxx)
    run("run the pkg-config C++ consumer" ${WORK}/pc-consumer-cxx ${VERSION})
    message(STATUS "pkg-config: ${last_output}")
    return()
endif()

if(STEP STREQUAL "tool")
    # The tool.
    set(tool ${root}/usr/bin/glyphline)
    run("ldd glyphline" ldd ${tool})
    if(NOT last_output MATCHES "libglyphline\\.so\\.1 => ${libdir}/libglyphline\\.so\\.1")
        message(FATAL_ERROR "the tool does not use the unpacked library:\n${last_output}")
    endif()
    run("glyphline angle 3 4" ${tool} angle 3 4)
    string(STRIP "${last_output}" angle)
    if(NOT angle MATCHES "^bearing 36\\.869897646")
        message(FATAL_ERROR "glyphline angle 3 4 gives \"${angle}\"")
    endif()
    run("glyphline space" ${tool} space -d 2.5 "LINESTRING (0 0, 6 8)")
    string(STRIP "${last_output}" points)
    if(NOT points STREQUAL "MULTIPOINT ((0 0), (1.5 2), (3 4), (4.5 6), (6 8))")
        message(FATAL_ERROR "glyphline space gives \"${points}\"")
    endif()
    string(REPLACE "\n" ", " angle "${angle}")
    message(STATUS "glyphline-tools: ${angle}; ${points}")
    return()
endif()

if(STEP STREQUAL "python")
    # The Python package, with Debian's python3.
    set(ENV{PYTHONPATH} ${root}/usr/${PYTHON_DIR})
    set(ENV{PYTHONDONTWRITEBYTECODE} 1)
    run("python3 -c import glyphline" ${PYTHON} -c
        "import sys, glyphline, glyphline.geo, numpy as np
assert glyphline.__file__.startswith(sys.argv[1]), glyphline.__file__
assert glyphline.__version__ == sys.argv[2], glyphline.__version__
pts = glyphline.equal_points(np.array([[0.0, 0.0], [6.0, 8.0]]), 2.5)
assert pts[:, 0].tolist() == [0.0, 1.5, 3.0, 4.5, 6.0], pts
print(glyphline.__version__, glyphline.bearing(3.0, 4.0), len(pts))"
        ${root} ${VERSION})
    string(STRIP "${last_output}" py)
    message(STATUS "python3-glyphline: ${py}")
    return()
endif()

message(FATAL_ERROR "unknown STEP ${STEP}")
