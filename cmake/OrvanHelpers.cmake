# orvan_subsystem(<name> [FOLDER <dir>] [DEPS <targets>...])
# One static library from every .cpp in the folder (not below it), so that a folder's files can be
# added without touching the build. An empty folder makes an interface library.
function(orvan_subsystem name)
    cmake_parse_arguments(ARG "" "FOLDER" "DEPS" ${ARGN})
    if(NOT ARG_FOLDER)
        set(ARG_FOLDER ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    file(GLOB sources CONFIGURE_DEPENDS ${ARG_FOLDER}/*.cpp ${ARG_FOLDER}/*.qrc)
    file(GLOB headers CONFIGURE_DEPENDS ${ARG_FOLDER}/*.h)
    if(sources)
        add_library(${name} STATIC ${sources} ${headers})
        # AUTOMOC reruns only when a file it scanned before changes, so a header added later (found
        # by the glob above) would never be scanned: when the header list changes, drop its stamp.
        string(JOIN "\n" header_list ${headers})
        set(header_list_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_headers.txt)
        set(previous_list "")
        if(EXISTS ${header_list_file})
            file(READ ${header_list_file} previous_list)
        endif()
        if(NOT previous_list STREQUAL header_list)
            file(WRITE ${header_list_file} "${header_list}")
            file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)
        endif()
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    endif()
endfunction()

# The time limit of every test, in seconds: a hung test fails alone instead of holding the whole
# run. tests/everytesthasatimeout.cmake checks that each test of the build carries one.
set(ORVAN_TEST_TIMEOUT 120)

# orvan_test(<name> [FOLDER <dir>] [DEPS <targets>...] [GUI])
# One GoogleTest program from every .cpp in the folder; each test case becomes a CTest test.
# GUI tests run on Qt's offscreen platform.
function(orvan_test name)
    cmake_parse_arguments(ARG "GUI" "FOLDER" "DEPS" ${ARGN})
    if(NOT ARG_FOLDER)
        set(ARG_FOLDER ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    file(GLOB sources CONFIGURE_DEPENDS ${ARG_FOLDER}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} orvan_testsupport GTest::gtest GTest::gmock)
    target_compile_definitions(${name} PRIVATE ORVAN_TEST_DATA="${ARG_FOLDER}/data")
    if(ARG_GUI)
        target_link_libraries(${name} PRIVATE orvan_testsupport_gui)
    else()
        target_link_libraries(${name} PRIVATE GTest::gtest_main)
    endif()
    # One variable only: PROPERTIES is a flat list of names and values, so a second variable in
    # ENVIRONMENT would be read as a property name and swallow the TIMEOUT after it. The GUI test
    # main chooses the offscreen platform itself when none is set.
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "ORVAN_TEST_DATA=${ARG_FOLDER}/data" TIMEOUT ${ORVAN_TEST_TIMEOUT})
endfunction()
