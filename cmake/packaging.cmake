# SPDX-License-Identifier: GPL-3.0-or-later
# A Debian package from the same build: cpack -G DEB in the build folder.
set(CPACK_PACKAGE_NAME pokopehtml)
set(CPACK_PACKAGE_VENDOR "PokopeHTML developers")
set(CPACK_PACKAGE_CONTACT "PokopeHTML developers <pokopehtml@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "make a simple home page without writing HTML")
set(CPACK_PACKAGE_DESCRIPTION
    "PokopeHTML is a desktop program, in Japanese, that builds a small static
web site from a main title, a back link, a colour scheme and a list of pages.
Every change is written at once to index.htm and the page files, in Shift_JIS.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
# The install rules see the final prefix, so the desktop entry names /usr/bin/pokopehtml.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Japanese fonts, Qt's Japanese texts and its WebP reader are needed at run time but are not linked.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-ipafont-gothic | fonts-noto-cjk, qt6-translations-l10n, qt6-image-formats-plugins")
# Without its plugin Qt cannot open a Wayland-only session.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# The package's time stamps: SOURCE_DATE_EPOCH when the packager sets it, else the date of the
# latest changelog entry, so that a package depends on its sources alone.
file(STRINGS ${PROJECT_SOURCE_DIR}/resources/debian/changelog POKOPE_CHANGELOG_DATE
     REGEX "^ -- .*>  " LIMIT_COUNT 1)
string(REGEX REPLACE "^ -- .*>  " "" POKOPE_CHANGELOG_DATE "${POKOPE_CHANGELOG_DATE}")
execute_process(COMMAND date -u -d "${POKOPE_CHANGELOG_DATE}" +%s
                OUTPUT_VARIABLE POKOPE_CHANGELOG_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/cpack_time_stamps.cmake)
file(WRITE ${CPACK_PROJECT_CONFIG_FILE}
     "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})\n"
     "    set(ENV{SOURCE_DATE_EPOCH} ${POKOPE_CHANGELOG_EPOCH})\n"
     "endif()\n")

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/resources/debian/changelog)

include(CPack)
