# Install rules: the library, its headers (the C header with its version
# header, the host's declarations file, and the C++ interface under
# glyphline/), a CMake package config and a pkg-config file.
#
#   cmake --install build/native --prefix P
#   find_package(glyphline CONFIG REQUIRED)  -> target glyphline::glyphline
#   pkg-config --cflags --libs glyphline
#
# GNUInstallDirs is included at the top of the project, before the library
# target refers to the include directory.
include(CMakePackageConfigHelpers)

install(TARGETS glyphline EXPORT glyphlineTargets
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
    FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
install(FILES include/glyphline.inc DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
install(EXPORT glyphlineTargets NAMESPACE glyphline::
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/glyphline COMPONENT development)

configure_package_config_file(cmake/glyphlineConfig.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/glyphlineConfig.cmake
    INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/glyphline)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/glyphlineConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES
    ${CMAKE_CURRENT_BINARY_DIR}/glyphlineConfig.cmake
    ${CMAKE_CURRENT_BINARY_DIR}/glyphlineConfigVersion.cmake
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/glyphline COMPONENT development)

# The .pc file finds the prefix from its own place, ${pcfiledir}, so that an
# installed tree works wherever it is unpacked: it lies in
# <prefix>/<libdir>/pkgconfig, and <libdir> may have several components
# (lib/x86_64-linux-gnu for the prefix /usr on Debian).
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
    message(FATAL_ERROR "CMAKE_INSTALL_LIBDIR must be relative to the prefix for the relocatable .pc file")
endif()
file(RELATIVE_PATH GLYPHLINE_PC_TO_PREFIX "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
configure_file(cmake/glyphline.pc.in ${CMAKE_CURRENT_BINARY_DIR}/glyphline.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/glyphline.pc
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)
