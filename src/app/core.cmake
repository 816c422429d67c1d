# The application's commands that need no window of their own: the start-up version notice
# and the maintenance commands. Included from src/app/CMakeLists.txt.
add_library(pkp_appcore STATIC
    ${CMAKE_CURRENT_LIST_DIR}/version_notice.cpp
    ${CMAKE_CURRENT_LIST_DIR}/maintenance_commands.cpp
)
target_include_directories(pkp_appcore PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(pkp_appcore PUBLIC pkp_store pkp_platform Qt6::Widgets)
