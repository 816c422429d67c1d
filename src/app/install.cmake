# SPDX-License-Identifier: GPL-3.0-or-later
# The program goes to bin/; it finds its template and documents under share/ from there.
# Included from src/app/CMakeLists.txt once the target pokopehtml exists.
install(TARGETS pokopehtml RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
