# Helpers for the test suite.
#
# orbel_add_test(<name> SOURCES <files...> [LIBS <targets...>] [WINDOW]
#                [TIMEOUT <seconds>] [ARGS <args...>])
#
# Builds a Qt Test executable and registers it with CTest. Every run starts in
# a fresh sandbox folder: its own XDG data, config and cache homes and its own
# folder for "config.ini", so tests never see each other's files or the
# developer's own settings. Tests run on the offscreen platform unless WINDOW
# is given; those get an Xvfb server of their own.

set(ORBEL_TEST_LAUNCHER ${CMAKE_CURRENT_LIST_DIR}/run-test.sh)

function(orbel_add_test name)
    cmake_parse_arguments(T "WINDOW" "TIMEOUT" "SOURCES;LIBS;ARGS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE Qt5::Test ${T_LIBS})
    # The header-only helpers of tests/common (expectnothing.h) for every test.
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
    set_target_properties(${name} PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    if(T_WINDOW)
        set(platform xcb)
    else()
        set(platform offscreen)
    endif()
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    # The sanitizers make a test about twice as slow.
    if(ORBEL_SANITIZE)
        math(EXPR T_TIMEOUT "${T_TIMEOUT} * 2")
    endif()
    set(sandbox ${CMAKE_CURRENT_BINARY_DIR}/sandbox/${name})
    add_test(NAME ${name}
        COMMAND sh ${ORBEL_TEST_LAUNCHER} ${sandbox} ${platform} $<TARGET_FILE:${name}> ${T_ARGS})
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "ORBEL_BIN_DIR=${ORBEL_BIN_DIR};ORBEL_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output")
endfunction()
