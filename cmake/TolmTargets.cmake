# Shared target helpers: one library per subsystem folder, one test program per
# test folder. Sources are globbed so that adding a file pair needs no edit here.

set(TOLM_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    -Wcast-qual -Wformat=2 -Wimplicit-fallthrough)
if(TOLM_WERROR)
  list(APPEND TOLM_WARNINGS -Werror)
endif()

function(tolm_warnings target)
  target_compile_options(${target} PRIVATE ${TOLM_WARNINGS})
endfunction()

# tolm_add_subsystem(<target> [DEPENDS <targets>...])
# Builds every .cpp of the calling folder (not its subfolders, which may hold
# targets of their own, such as GTK-dependent parts) into a static library
# whose headers are included as "<Folder>/<File>.hpp" from TolmMarkdown/.
function(tolm_add_subsystem target)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${target} STATIC ${sources})
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/TolmMarkdown)
  target_compile_definitions(${target} PUBLIC G_LOG_USE_STRUCTURED=1)
  target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
  tolm_warnings(${target})
endfunction()

# tolm_add_tests(<target> [GUI] LINK <targets>...)
# One GoogleTest program for the calling folder; every test case is its own
# CTest test. GUI suites get the "gui" label and need a display (test.sh
# provides Xvfb when there is none).
function(tolm_add_tests target)
  cmake_parse_arguments(ARG "GUI" "" "LINK" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_LINK} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/Tests)
  target_compile_definitions(${target} PRIVATE
    TOLM_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    TOLM_TEST_RESOURCE_DIR="${TOLM_RESOURCE_DIR}")
  tolm_warnings(${target})
  add_dependencies(${target} tolm_resources)
  set(labels unit)
  if(ARG_GUI)
    set(labels gui)
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${labels}" TIMEOUT 120
               ENVIRONMENT "TOLM_MARKDOWN_RESOURCES=${TOLM_RESOURCE_DIR}")
endfunction()
