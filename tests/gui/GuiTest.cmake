# GUI test programs: GoogleTest with the harness's own main() (one wx application per program),
# run by ctest through scripts/run-gui-tests in a private Xvfb with a tray host.
#
#   include(${HL_ROOT}/tests/gui/GuiTest.cmake)
#   hl_add_gui_test(<name> SOURCES ... LIBS ... [WINDOW_MANAGER] [NO_TRAY] [ACCESSIBILITY]
#                   [LABELS ...] [VARIANTS <VARIABLE=value>...] [DESKTOPS <desktop>...])
#
# WINDOW_MANAGER also starts openbox, for tests of stacking, activation or decorations; NO_TRAY
# starts no tray host (a desktop without a notification area); ACCESSIBILITY runs the program on a
# private session bus with the desktop's accessibility bus, so screen-reader clients can read it.
# VARIANTS runs the program once per setting of the environment (test names
# <name>[<VARIABLE=value>]), for example under other GTK themes (HL_GUI_THEME=Adwaita:dark) or at
# another scale (GDK_SCALE=2). DESKTOPS runs it once per real desktop shell of
# scripts/run-gui-tests --desktop (test names <name>[<desktop>]).
# Tests include "harness/GuiHarness.h". Screenshots go to <build dir>/screenshots/.
include_guard(GLOBAL)

# wx's include folders, definitions and flags travel with the harness library to every program
# that links it, whichever folder includes this file first (the guard includes it only once).

if(NOT TARGET hl_guiharness)
    add_library(hl_guiharness STATIC
        ${HL_ROOT}/tests/gui/harness/GuiHarness.cpp
        ${HL_ROOT}/tests/gui/harness/GuiMain.cpp)
    target_include_directories(hl_guiharness PUBLIC ${HL_ROOT} ${HL_ROOT}/tests/gui)
    target_include_directories(hl_guiharness SYSTEM PUBLIC ${wxWidgets_INCLUDE_DIRS})
    target_compile_definitions(hl_guiharness PUBLIC ${wxWidgets_DEFINITIONS})
    target_compile_options(hl_guiharness PUBLIC ${wxWidgets_CXX_FLAGS})
    find_package(X11 REQUIRED)
    target_link_libraries(hl_guiharness PUBLIC ${wxWidgets_LIBRARIES} GTest::gtest PRIVATE X11::X11)
    # The use file above sets wx's folders and definitions for one source folder only; test
    # programs in tests/<area>/ get them through the harness.
    target_include_directories(hl_guiharness PUBLIC ${wxWidgets_INCLUDE_DIRS})
    target_compile_definitions(hl_guiharness PUBLIC ${wxWidgets_DEFINITIONS})
    target_compile_options(hl_guiharness PUBLIC ${wxWidgets_CXX_FLAGS})
    hl_library(hl_guiharness MAY_LINK WX)
endif()

function(hl_add_gui_test name)
    cmake_parse_arguments(T "WINDOW_MANAGER;NO_TRAY;ACCESSIBILITY" "" "SOURCES;LIBS;LABELS;VARIANTS;DESKTOPS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_include_directories(${name} PRIVATE ${HL_ROOT} ${HL_ROOT}/tests ${HL_ROOT}/tests/gui)
    # The harness library holds main(); gtest_main is not linked.
    target_link_libraries(${name} PRIVATE ${T_LIBS} hl_guiharness GTest::gtest GTest::gmock
                                          Threads::Threads)
    set(_runner ${HL_ROOT}/scripts/run-gui-tests)
    if(T_WINDOW_MANAGER)
        set(_runner ${_runner} --window-manager)
    endif()
    if(T_NO_TRAY)
        set(_runner ${_runner} --no-tray)
    endif()
    if(T_ACCESSIBILITY)
        set(_runner ${_runner} --accessibility)
    endif()
    if(NOT T_VARIANTS AND NOT T_DESKTOPS)
        add_test(NAME ${name} COMMAND ${_runner} $<TARGET_FILE:${name}>)
        set_tests_properties(${name} PROPERTIES
            ENVIRONMENT "HL_SOURCE_DIR=${HL_ROOT};HL_BUILD_DIR=${CMAKE_BINARY_DIR}"
            WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
            LABELS "gui;${T_LABELS}"
            TIMEOUT 600)
    endif()
    foreach(_desktop IN LISTS T_DESKTOPS)
        add_test(NAME ${name}[${_desktop}]
                 COMMAND ${HL_ROOT}/scripts/run-gui-tests --desktop ${_desktop} $<TARGET_FILE:${name}>)
        set_tests_properties(${name}[${_desktop}] PROPERTIES
            ENVIRONMENT "HL_SOURCE_DIR=${HL_ROOT};HL_BUILD_DIR=${CMAKE_BINARY_DIR}"
            WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
            LABELS "gui;${T_LABELS}"
            TIMEOUT 600)
    endforeach()
    foreach(_variant IN LISTS T_VARIANTS)
        add_test(NAME ${name}[${_variant}] COMMAND ${_runner} $<TARGET_FILE:${name}>)
        set_tests_properties(${name}[${_variant}] PROPERTIES
            ENVIRONMENT "HL_SOURCE_DIR=${HL_ROOT};HL_BUILD_DIR=${CMAKE_BINARY_DIR};${_variant}"
            WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
            LABELS "gui;${T_LABELS}"
            TIMEOUT 600)
    endforeach()
endfunction()
