# Install rules: the library, its header (with the host's declarations
# file), a CMake package config and a pkg-config file.
#
#   cmake --install build/native --prefix P
#   find_package(glyphline CONFIG REQUIRED)  -> target glyphline::glyphline
#   pkg-config --cflags --libs glyphline
#
# GNUInstallDirs is included at the top of the project, before the library
# target refers to the include directory.
include(CMakePackageConfigHelpers)

install(TARGETS glyphline EXPORT glyphlineTargets
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES include/glyphline.inc DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT glyphlineTargets NAMESPACE glyphline::
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/glyphline)

configure_package_config_file(cmake/glyphlineConfig.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/glyphlineConfig.cmake
    INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/glyphline)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/glyphlineConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES
    ${CMAKE_CURRENT_BINARY_DIR}/glyphlineConfig.cmake
    ${CMAKE_CURRENT_BINARY_DIR}/glyphlineConfigVersion.cmake
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/glyphline)

configure_file(cmake/glyphline.pc.in ${CMAKE_CURRENT_BINARY_DIR}/glyphline.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/glyphline.pc
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
