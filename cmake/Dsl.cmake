# dsl_library(NAME DIR [DEPS...]): a static library of every .cpp in DIR.
# Libraries of the system depend on each other in both directions (the
# wizard starts the install thread, the install thread moves the wizard on),
# so executables link them through dsl_link, which lets the linker rescan.
function(dsl_library name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$|/ui/qt/|/ui/text/")
  dsl_static_library(${name} "${sources}" ${ARGN})
endfunction()

# dsl_room(NAME DIR [DEPS...]): a static library of the .cpp files directly
# in DIR, for a folder whose subfolders are libraries of their own: rooms of
# one layer, each linked only to the rooms beneath it.
function(dsl_room name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  dsl_static_library(${name} "${sources}" ${ARGN})
endfunction()

# dsl_static_library(NAME "SOURCES" [DEPS...]): the library itself (of an
# empty source where SOURCES is empty).
function(dsl_static_library name sources)
  if(NOT sources)
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/platform ${PROJECT_SOURCE_DIR}/src)
  if(ARGN)
    target_link_libraries(${name} PUBLIC ${ARGN})
  endif()
endfunction()

# dsl_link(TARGET LIBS...): link the given libraries as one group; the file
# layer's rooms (DSL_FILES_ROOMS) join it with platform_files.
function(dsl_link target)
  set(libs)
  foreach(lib ${ARGN})
    list(APPEND libs ${lib})
    if(lib STREQUAL "platform_files")
      list(APPEND libs ${DSL_FILES_ROOMS})
    endif()
  endforeach()
  target_link_libraries(${target} PRIVATE "$<LINK_GROUP:RESCAN,${libs}>")
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/platform ${PROJECT_SOURCE_DIR}/src)
endfunction()

# dsl_test(NAME DIR LIBS...): one GoogleTest executable of every .cpp in DIR.
function(dsl_test name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  add_executable(${name} ${sources})
  dsl_link(${name} ${ARGN})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    DSL_SOURCE_DIR="${PROJECT_SOURCE_DIR}" DSL_BINARY_DIR="${PROJECT_BINARY_DIR}")
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT
      "QT_QPA_PLATFORM=offscreen;PLATFORM_UI=headless;XDG_DATA_HOME=${PROJECT_BINARY_DIR}/test-data-home")
endfunction()
