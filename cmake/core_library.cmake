# SPDX-License-Identifier: GPL-3.0-or-later
# The libraries that both the program and its module loaded on demand use are shared, private to
# the program: each of their functions, statics and caches exists once in memory. They lie beside
# the program in the build tree and beside the module once installed; every binary that loads
# them finds them from its own place ($ORIGIN), so the bytes do not depend on the build folder.
set(POKOPE_CORE_RPATH "$ORIGIN:$ORIGIN/${POKOPE_ONDEMAND_FROM_BIN}")

function(pkp_private_shared_library target)
  set_target_properties(${target} PROPERTIES
      LIBRARY_OUTPUT_DIRECTORY ${POKOPE_APP_DIR}
      BUILD_WITH_INSTALL_RPATH ON
      INSTALL_RPATH "$ORIGIN")
  # Calls inside a library bind at link time: nothing outside may replace them, and a start
  # has fewer relocations to make.
  target_compile_options(${target} PRIVATE -fno-semantic-interposition)
  target_link_options(${target} PRIVATE -Wl,-Bsymbolic-functions)
  install(TARGETS ${target} LIBRARY DESTINATION ${POKOPE_ONDEMAND_DIR} NAMELINK_SKIP)
endfunction()
