# Fails when a test of the build in BUILD_FOLDER has no time limit of its own: without one, a single
# hung test holds the whole run until the CI's own limit. Lists the tests as CTest itself sees them,
# discovered GoogleTest cases included.
execute_process(COMMAND ${CTEST} --show-only=json-v1
                WORKING_DIRECTORY ${BUILD_FOLDER}
                OUTPUT_VARIABLE listing
                ERROR_QUIET
                RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
    message(FATAL_ERROR "ctest --show-only=json-v1 failed (${listed})")
endif()
string(JSON count LENGTH "${listing}" tests)
if(count LESS 2)
    message(FATAL_ERROR "ctest listed ${count} tests: the test programs were not found")
endif()
math(EXPR last "${count} - 1")
set(unlimited "")
foreach(index RANGE ${last})
    string(JSON name GET "${listing}" tests ${index} name)
    set(timeout 0)
    string(JSON properties ERROR_VARIABLE none GET "${listing}" tests ${index} properties)
    if(NOT none)
        string(JSON propertyCount LENGTH "${properties}")
        math(EXPR lastProperty "${propertyCount} - 1")
        foreach(property RANGE ${lastProperty})
            string(JSON propertyName GET "${properties}" ${property} name)
            if(propertyName STREQUAL "TIMEOUT")
                string(JSON timeout GET "${properties}" ${property} value)
            endif()
        endforeach()
    endif()
    # A program that was not built stands in as one test that fails at once.
    if(NOT timeout GREATER 0 AND NOT name MATCHES "_NOT_BUILT$")
        list(APPEND unlimited "${name}")
    endif()
endforeach()
if(unlimited)
    list(LENGTH unlimited missing)
    list(JOIN unlimited "\n    " names)
    message(FATAL_ERROR "${missing} of ${count} tests have no TIMEOUT property:\n    ${names}")
endif()
message(STATUS "all ${count} tests have a TIMEOUT")
