# Debian packages, built by CPack from the install rules' components:
#
#   libglyphline1      runtime       the shared library
#   libglyphline-dev   development   headers (C and C++), CMake package, .pc, the .so link
#   glyphline-tools    tools         the command-line tool
#   python3-glyphline  python        the Python package, for Debian's python3
#
# Configure with the prefix /usr (the `deb` preset does), so that the library
# goes to the multiarch directory and the Python package to
# /usr/lib/python3/dist-packages; then `cpack` in the build tree writes the
# four .deb files. Dependencies on system libraries come from dpkg-shlibdeps;
# those between the packages from the components' DEPENDS, at this exact
# version.
if(WIN32 OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
    return()
endif()

set(GLYPHLINE_DEB_MAINTAINER "glyphline developers <glyphline@example.org>")
set(deb_dir ${PROJECT_BINARY_DIR}/debian)

# Each package carries its copyright file and its changelog (a native
# package's: changelog.gz), compressed as Debian's tools compress it
# (gzip -9n: no name, no time stamp). The description variables' extended
# text is formatted by CPack (a blank line becomes " .").
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${deb_dir}/changelog @ONLY)
find_program(GLYPHLINE_GZIP gzip REQUIRED)
execute_process(COMMAND ${GLYPHLINE_GZIP} -9nf ${deb_dir}/changelog RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${deb_dir}/changelog")
endif()

set(GLYPHLINE_DEB_COMPONENTS runtime development)
if(GLYPHLINE_BUILD_TOOLS)
    list(APPEND GLYPHLINE_DEB_COMPONENTS tools)
endif()
if(GLYPHLINE_BUILD_PYTHON)
    list(APPEND GLYPHLINE_DEB_COMPONENTS python)
endif()

set(deb_runtime libglyphline${PROJECT_VERSION_MAJOR})
set(deb_development libglyphline-dev)
set(deb_tools glyphline-tools)
set(deb_python python3-glyphline)
foreach(c IN LISTS GLYPHLINE_DEB_COMPONENTS)
    string(TOUPPER ${c} C)
    set(CPACK_DEBIAN_${C}_PACKAGE_NAME ${deb_${c}})
    install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright ${deb_dir}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${deb_${c}} COMPONENT ${c})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glyphline)
set(CPACK_PACKAGE_VENDOR "glyphline")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${GLYPHLINE_DEB_MAINTAINER}")
# Each package's description below starts with its own synopsis line; CPack
# prepends the package summary to them unless it is CPack's default one.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL ${GLYPHLINE_DEB_COMPONENTS})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://example.org/glyphline")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
# The tool and the Python module need the library of the package being
# built beside them: dpkg-shlibdeps finds it in the build tree, and the
# components' DEPENDS name its package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR})

# libglyphline1: a shlibs file for the programs built against it, and the
# ldconfig trigger.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/debian/triggers)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "numeric geometry routines for map applications
glyphline is a small library of numeric geometry routines for map
applications: direction angles, vector rotation, segment length, line and
segment intersection with graded result codes, chaining of loose segments,
Bezier smoothing of contour lines with bend statistics, point lists along
lines, and great-circle course and destination. Every result is defined to
the last bit.

This package holds the shared library, with the fifteen C exports and the
C++ interface.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "numeric geometry routines for map applications - development files
glyphline is a small library of numeric geometry routines for map
applications.

This package holds the C header glyphline.h, the C++ interface under
glyphline/ (chains, smoothing in pieces, point lists, great circles), the
host declarations file glyphline.inc, the CMake package (find_package,
target glyphline::glyphline) and the pkg-config file.")

set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_TOOLS_DESCRIPTION "command-line tool over GDAL/OGR for the glyphline routines
glyphline runs the library's operations on any vector format GDAL/OGR reads
and writes: smoothing contour lines in pieces, point lists at equal or
bend-adjusted distances, chaining segments into lines and rings,
intersections, lengths, conversions, and great-circle courses and
destinations.")

set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
# The module is built for one minor version of python3 (its file name says
# which); python/CMakeLists.txt works out the range.
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "${GLYPHLINE_PYTHON_DEB_DEPENDS}")
# glyphline.geo works on shapely geometries and reads CRSs through pyproj;
# the array layer needs neither. (GeographicLib's runtime, which the module
# links, comes in through dpkg-shlibdeps.)
set(CPACK_DEBIAN_PYTHON_PACKAGE_RECOMMENDS "python3-shapely, python3-pyproj, python3-geopandas")
set(CPACK_DEBIAN_PYTHON_DESCRIPTION "numeric geometry routines for map applications - Python 3
glyphline is a small library of numeric geometry routines for map
applications.

This package gives the library to Python 3 over NumPy arrays in the
library's own units (glyphline.exports), with a layer for shapely geometries
and geopandas GeoSeries in natural units (glyphline.geo): the CRS's unit, or
metres on the ground for longitude and latitude.")

include(CPack)
cpack_add_component(runtime)
cpack_add_component(development DEPENDS runtime)
if(GLYPHLINE_BUILD_TOOLS)
    cpack_add_component(tools DEPENDS runtime)
endif()
if(GLYPHLINE_BUILD_PYTHON)
    cpack_add_component(python DEPENDS runtime)
endif()
