# SPDX-License-Identifier: GPL-3.0-or-later
# Debian's hardening flags, and no trace of the source or build folder in what is built, so
# that two builds of one commit in different folders give the same bytes.
find_program(POKOPE_DPKG_BUILDFLAGS dpkg-buildflags)
option(POKOPE_DEBIAN_FLAGS "Build with the flags of dpkg-buildflags (hardening=+all)" ON)
if(POKOPE_DEBIAN_FLAGS AND POKOPE_DPKG_BUILDFLAGS)
    if(NOT DEFINED ENV{DEB_BUILD_MAINT_OPTIONS})
        set(ENV{DEB_BUILD_MAINT_OPTIONS} "hardening=+all")
    endif()
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
        execute_process(COMMAND ${POKOPE_DPKG_BUILDFLAGS} --get ${kind}
                        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
                        COMMAND_ERROR_IS_FATAL ANY)
        separate_arguments(flags UNIX_COMMAND "${flags}")
        # The path maps are ours, for the program alone: tests find their data by __FILE__.
        list(FILTER flags EXCLUDE REGEX "^-f(file|debug|macro)-prefix-map=")
        if(kind STREQUAL LDFLAGS)
            add_link_options(${flags})
        else()
            add_compile_options(${flags})
        endif()
    endforeach()
endif()

# For src/ only: the build folder's map comes last so that it wins when the build lies inside
# the sources.
set(POKOPE_PATH_MAP_OPTIONS -ffile-prefix-map=${CMAKE_SOURCE_DIR}=.
                            -ffile-prefix-map=${CMAKE_BINARY_DIR}=.)
# moc includes each header by its name, not by a path that depends on the build folder.
set(CMAKE_AUTOMOC_PATH_PREFIX ON)
