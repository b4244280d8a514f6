# Shared target helpers: one library per subsystem folder, one test program per
# test folder. Every target lists its sources; a listed file that is missing,
# or a .cpp file of the folder that is not listed, fails the configure step.

set(TOLM_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    -Wcast-qual -Wformat=2 -Wimplicit-fallthrough)
# GCC before 13 warns falsely about std::string concatenation at -O3.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND TOLM_WARNINGS -Wno-restrict)
endif()
if(TOLM_WERROR)
  list(APPEND TOLM_WARNINGS -Werror)
endif()

function(tolm_warnings target)
  target_compile_options(${target} PRIVATE ${TOLM_WARNINGS})
endfunction()

# The libraries that need a display. A target declared HEADLESS may link none
# of them, nor any target declared GUI, so its tests run anywhere.
set(TOLM_GUI_LIBRARIES PkgConfig::GTKMM PkgConfig::GTK_UNIX_PRINT PkgConfig::ADWAITA PkgConfig::WEBKIT
    PkgConfig::GTKSOURCEVIEW)

# tolm_declare_headless(<target>): marks a target HEADLESS; the configure step
# fails if it links a display library or a GUI target. The check runs once
# every folder is read, so it sees targets defined later and links added later.
function(tolm_declare_headless target)
  set_target_properties(${target} PROPERTIES TOLM_KIND HEADLESS)
  # A deferred call reads its arguments when it runs, so the name is written in now.
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL tolm_check_headless [[${target}]])")
endfunction()

function(tolm_check_headless target)
  get_target_property(linked_libraries ${target} LINK_LIBRARIES)
  if(NOT linked_libraries)
    return()
  endif()
  foreach(linked ${linked_libraries})
    set(gui FALSE)
    if(linked IN_LIST TOLM_GUI_LIBRARIES)
      set(gui TRUE)
    elseif(TARGET ${linked})
      get_target_property(kind ${linked} TOLM_KIND)
      if(kind STREQUAL "GUI")
        set(gui TRUE)
      endif()
    endif()
    if(gui)
      message(FATAL_ERROR "${target} is HEADLESS but links ${linked}: views belong in a GUI target "
                          "(a Gtk/ subfolder of the subsystem)")
    endif()
  endforeach()
endfunction()

# Parses the HEADLESS/GUI choice shared by the helpers below into `kind`.
macro(tolm_parse_kind target)
  if(ARG_HEADLESS AND ARG_GUI)
    message(FATAL_ERROR "${target}: HEADLESS or GUI, not both")
  elseif(ARG_HEADLESS)
    set(kind HEADLESS)
  elseif(ARG_GUI)
    set(kind GUI)
  else()
    message(FATAL_ERROR "${target}: say HEADLESS (no GTK or WebKit) or GUI")
  endif()
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "${target}: list its sources after SOURCES")
  endif()
  # A file beside the list but not on it would silently not be built (and its
  # tests not run).
  file(GLOB folder_sources RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(source ${folder_sources})
    if(NOT source IN_LIST ARG_SOURCES)
      message(FATAL_ERROR "${target}: ${source} is in ${CMAKE_CURRENT_SOURCE_DIR} but not listed in SOURCES")
    endif()
  endforeach()
endmacro()

# tolm_add_subsystem(<target> HEADLESS|GUI SOURCES <files>... [DEPENDS <targets>...])
# A static library of the listed files of the calling folder, whose headers are
# included as "<Folder>/<File>.hpp" from TolmMarkdown/.
function(tolm_add_subsystem target)
  cmake_parse_arguments(ARG "HEADLESS;GUI" "" "SOURCES;DEPENDS" ${ARGN})
  tolm_parse_kind(${target})
  add_library(${target} STATIC ${ARG_SOURCES})
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON TOLM_KIND ${kind})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/TolmMarkdown)
  target_compile_definitions(${target} PUBLIC G_LOG_USE_STRUCTURED=1)
  target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/TolmMarkdown ${CMAKE_CURRENT_SOURCE_DIR})
  set_target_properties(${target} PROPERTIES TOLM_FOLDER ${folder})
  set_property(GLOBAL APPEND PROPERTY TOLM_SUBSYSTEMS ${target})
  if(kind STREQUAL "HEADLESS")
    tolm_declare_headless(${target})
  endif()
  tolm_warnings(${target})
endfunction()

# The subsystems form layers: a library may include the headers of its own
# folder and of the libraries it depends on, directly or not, and no others. A
# header of a higher layer (or of a sibling) compiles as long as its types are
# header-only, so the compiler alone would let such a seam grow back. Runs once
# every folder is read.
function(tolm_check_layers)
  get_property(subsystems GLOBAL PROPERTY TOLM_SUBSYSTEMS)
  foreach(target ${subsystems})
    get_target_property(folder ${target} TOLM_FOLDER)
    set(owner_of_${folder} ${target})
  endforeach()
  set(faults "")
  foreach(target ${subsystems})
    # The folders of everything the target depends on, directly or not.
    get_target_property(own_folder ${target} TOLM_FOLDER)
    set(allowed ${own_folder})
    set(pending ${target})
    set(seen "")
    while(pending)
      list(POP_FRONT pending current)
      get_target_property(linked ${current} LINK_LIBRARIES)
      foreach(dependency ${linked})
        if(TARGET ${dependency} AND NOT dependency IN_LIST seen)
          list(APPEND seen ${dependency})
          get_target_property(dependency_folder ${dependency} TOLM_FOLDER)
          if(dependency_folder)
            list(APPEND allowed ${dependency_folder})
            list(APPEND pending ${dependency})
          endif()
        endif()
      endforeach()
    endwhile()
    file(GLOB files ${PROJECT_SOURCE_DIR}/TolmMarkdown/${own_folder}/*.hpp
                    ${PROJECT_SOURCE_DIR}/TolmMarkdown/${own_folder}/*.cpp)
    foreach(file ${files})
      file(STRINGS ${file} includes REGEX "^#include \"[^\"]+/[^\"/]+\"")
      foreach(line ${includes})
        string(REGEX REPLACE "^#include \"(.+)/[^/\"]+\".*" "\\1" included_folder "${line}")
        if(DEFINED owner_of_${included_folder} AND NOT included_folder IN_LIST allowed)
          file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${file})
          string(APPEND faults "\n  ${shown} (${target}): ${line}, a header of ${owner_of_${included_folder}}")
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(faults)
    message(FATAL_ERROR "Headers included across the layers; a library may include only its own headers and "
                        "those of the libraries it depends on:${faults}")
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL tolm_check_layers)

# tolm_add_tests(<target> HEADLESS|GUI SOURCES <files>... LINK <targets>...)
# One GoogleTest program for the calling folder; every test case is its own
# CTest test. GUI programs get the "gui" label and need a display (test.sh
# provides Xvfb when there is none); HEADLESS ones get "unit" and may link no
# display library.
function(tolm_add_tests target)
  cmake_parse_arguments(ARG "HEADLESS;GUI" "" "SOURCES;LINK" ${ARGN})
  tolm_parse_kind(${target})
  add_executable(${target} ${ARG_SOURCES})
  set_target_properties(${target} PROPERTIES TOLM_KIND ${kind})
  target_link_libraries(${target} PRIVATE ${ARG_LINK} GTest::gtest GTest::gmock GTest::gtest_main)
  set(labels gui)
  # GUI programs share one X server without a window manager, where presenting
  # a window takes the keyboard focus from every other client: they run one at
  # a time so a test that waits for focus never loses it to another program.
  set(serial RESOURCE_LOCK display)
  if(kind STREQUAL "HEADLESS")
    tolm_declare_headless(${target})
    set(labels unit)
    set(serial "")
    set_property(GLOBAL APPEND PROPERTY TOLM_UNIT_TEST_PROGRAMS ${target})
  endif()
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/Tests)
  target_compile_definitions(${target} PRIVATE
    TOLM_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    TOLM_TEST_RESOURCE_DIR="${TOLM_RESOURCE_DIR}")
  tolm_warnings(${target})
  add_dependencies(${target} tolm_resources)
  # Criticals are programmer errors: a test that meets one fails at once.
  gtest_discover_tests(${target}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${labels}" TIMEOUT 120 ${serial}
               ENVIRONMENT "TOLM_MARKDOWN_RESOURCES=${TOLM_RESOURCE_DIR};G_DEBUG=fatal-criticals")
endfunction()
