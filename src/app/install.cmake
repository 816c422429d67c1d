# Installs the program into the folder that holds its template and documents, with a link
# in bin/. Included from src/app/CMakeLists.txt once the target pokopehtml exists.
if(NOT DEFINED POKOPE_INSTALL_DIR)
    set(POKOPE_INSTALL_DIR lib/pokopehtml)
endif()

install(TARGETS pokopehtml RUNTIME DESTINATION ${POKOPE_INSTALL_DIR})

# A relative link, so the installed tree can be moved or staged with DESTDIR. The program
# finds its folder through the resolved path of its executable.
install(CODE "set(POKOPE_INSTALL_DIR \"${POKOPE_INSTALL_DIR}\")")
install(CODE [[
    set(bin "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin")
    file(MAKE_DIRECTORY "${bin}")
    file(CREATE_LINK "../${POKOPE_INSTALL_DIR}/pokopehtml" "${bin}/pokopehtml" SYMBOLIC)
    message(STATUS "Installing: ${bin}/pokopehtml -> ../${POKOPE_INSTALL_DIR}/pokopehtml")
]])
