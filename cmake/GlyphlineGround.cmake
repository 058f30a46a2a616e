# The ground measures for data in longitude and latitude (geodesics and local
# transverse Mercators on the data's ellipsoid), shared by the command-line
# tool and the Python module so that both compute a spacing, a length, a
# tolerance or a crossing in metres the same way. Position-independent, for the module; it
# links GeographicLib and the library, never GDAL.
find_path(GEOGRAPHICLIB_INCLUDE_DIR GeographicLib/Geodesic.hpp REQUIRED)
find_library(GEOGRAPHICLIB_LIBRARY NAMES GeographicLib REQUIRED)
# Boost.Geometry's R-tree (headers only) finds the candidates for crossings.
find_package(Boost 1.74 REQUIRED)

add_library(glyphline_ground STATIC
    ${PROJECT_SOURCE_DIR}/tools/glyphline/geodetic.cpp
    ${PROJECT_SOURCE_DIR}/tools/glyphline/ground_lines.cpp
    ${PROJECT_SOURCE_DIR}/tools/glyphline/crossings.cpp
)
target_link_libraries(glyphline_ground PRIVATE Boost::headers)
target_compile_definitions(glyphline_ground PRIVATE BOOST_ALLOW_DEPRECATED_HEADERS)
target_include_directories(glyphline_ground PUBLIC ${PROJECT_SOURCE_DIR}/tools/glyphline)
target_include_directories(glyphline_ground SYSTEM PUBLIC ${GEOGRAPHICLIB_INCLUDE_DIR})
# The module built by pip carries the library's code itself (GLYPHLINE_PYTHON_STANDALONE);
# everything else uses the shared library.
if(GLYPHLINE_PYTHON_STANDALONE)
    target_link_libraries(glyphline_ground PUBLIC glyphline_core ${GEOGRAPHICLIB_LIBRARY})
else()
    target_link_libraries(glyphline_ground PUBLIC glyphline ${GEOGRAPHICLIB_LIBRARY})
endif()
set_target_properties(glyphline_ground PROPERTIES POSITION_INDEPENDENT_CODE ON)
