# SPDX-License-Identifier: GPL-3.0-or-later
# The last install step: every folder the installed files lie in is drwxr-xr-x. CMake makes the
# folders it creates through the installer's umask, so a packager's umask 077 would otherwise
# make a package whose folders no user can enter. Staged (DESTDIR), the whole staged tree is
# set; installed in place, only the folders below the prefix. Install scripts run without
# policies, hence the plain forms.
install(CODE [[
    set(staged OFF)
    if(DEFINED ENV{DESTDIR} AND NOT "$ENV{DESTDIR}" STREQUAL "")
        set(staged ON)
        get_filename_component(top "$ENV{DESTDIR}" ABSOLUTE)
    else()
        get_filename_component(top "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
    endif()
    set(folders)
    # The manifest names files as installed, without DESTDIR.
    foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
        if(staged)
            set(file "${top}${file}")
        endif()
        get_filename_component(folder "${file}" DIRECTORY)
        set(depth 0)
        while(depth LESS 32)
            string(FIND "${folder}/" "${top}/" at)
            if(NOT at EQUAL 0)
                break()
            endif()
            if(staged OR NOT folder STREQUAL top)
                list(APPEND folders "${folder}")
            endif()
            get_filename_component(folder "${folder}" DIRECTORY)
            math(EXPR depth "${depth} + 1")
        endwhile()
    endforeach()
    if(folders)
        list(REMOVE_DUPLICATES folders)
    endif()
    foreach(folder IN LISTS folders)
        file(CHMOD "${folder}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
             GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endforeach()
]])
