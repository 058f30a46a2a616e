# Installs the built library into a fresh prefix, then builds and runs a
# small consumer against it twice: through find_package(glyphline) and
# through pkg-config. Nothing of the source or build tree is on the
# consumer's include or library path, so only what was installed is used.
#
#   cmake -DBUILD_DIR=... -DWORK=... -DCONSUMER=... -DCC=... -DGENERATOR=... -P install_and_consume.cmake
foreach(var BUILD_DIR WORK CONSUMER CC GENERATOR)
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
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

run("install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
foreach(f include/glyphline.h include/glyphline.inc)
    if(NOT EXISTS ${prefix}/${f})
        message(FATAL_ERROR "install did not produce ${f}")
    endif()
endforeach()

# 1. CMake package.
run("configure the CMake consumer" ${CMAKE_COMMAND} -S ${CONSUMER} -B ${WORK}/cmake-consumer -G ${GENERATOR}
    -DCMAKE_C_COMPILER=${CC} -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_FIND_PACKAGE_NO_PACKAGE_REGISTRY=ON)
run("build the CMake consumer" ${CMAKE_COMMAND} --build ${WORK}/cmake-consumer)
run("run the CMake consumer" ${WORK}/cmake-consumer/consumer)
message(STATUS "find_package: ${last_output}")

# 2. pkg-config.
find_program(PKG_CONFIG NAMES pkg-config pkgconf REQUIRED)
file(GLOB pcdirs ${prefix}/*/pkgconfig ${prefix}/lib/*/pkgconfig)
list(JOIN pcdirs ":" pcpath)
set(ENV{PKG_CONFIG_PATH} "${pcpath}")
set(ENV{PKG_CONFIG_LIBDIR} "${pcpath}")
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
