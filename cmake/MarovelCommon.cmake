# One place for the build settings every target shares.
add_library(marovel_common_cfg INTERFACE)
target_compile_features(marovel_common_cfg INTERFACE cxx_std_23)
target_compile_options(marovel_common_cfg INTERFACE
  $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wno-missing-field-initializers>
  $<$<CXX_COMPILER_ID:MSVC>:/W4 /utf-8 /permissive->)
target_compile_definitions(marovel_common_cfg INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_CAST_FROM_BYTEARRAY)
if(MAROVEL_SANITIZE)
  target_compile_options(marovel_common_cfg INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(marovel_common_cfg INTERFACE -fsanitize=address,undefined)
endif()

# Unity builds: each program's sources compiled in batches, so that the heavy headers (GoogleTest,
# CLI11, JSON, Qt) are read and their inline code generated once a batch instead of once a file.
# A file whose file-local names clash with another's is marked SKIP_UNITY_BUILD_INCLUSION (see
# CONTRIBUTING.md); -DMAROVEL_UNITY=OFF compiles file by file.
option(MAROVEL_UNITY "Compile the programs' sources in batches (unity build)" ON)
set(MAROVEL_UNITY_BATCH 8 CACHE STRING "Source files per unity batch")
# Files compiled alone (paths relative to the project): their file-local names clash with those of
# another file of the same program.
set(MAROVEL_UNITY_ALONE
  tests/index/DevelopmentMapTest.cpp tests/export/PrintTitleTest.cpp
  # marovel::testing of RunnerFixture.h makes "testing::" ambiguous after "using namespace marovel".
  tests/index/AnalyseRunnerTest.cpp tests/index/HorseDetailTest.cpp tests/index/PastRunCellTest.cpp tests/download/PayPerFileFaultTest.cpp
  tests/cli/HtmlCliTest.cpp tests/cli/BookCliTest.cpp
  src/cli/CmdMorning.cpp src/cli/CmdHorse.cpp
  src/ui/RacePrinter.cpp src/ui/DayBook.cpp src/ui/uniGraph.cpp src/ui/uniDownload.cpp src/app/OutputBook.cpp
  # Each defines its own qs() helper.
  src/ui/uniFraDownload.cpp src/ui/uniOption.cpp src/ui/uniSeiseki.cpp src/ui/uniSyosai.cpp)
function(marovel_unity target)
  if(NOT MAROVEL_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${MAROVEL_UNITY_BATCH})
  get_target_property(sources ${target} SOURCES)
  get_target_property(folder ${target} SOURCE_DIR)
  foreach(source ${sources})
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${folder} NORMALIZE)
    cmake_path(RELATIVE_PATH source BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE relative)
    if(relative IN_LIST MAROVEL_UNITY_ALONE)
      set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

# Adds a GoogleTest program from every .cpp of a tests/ subfolder, linked to the given libraries.
# Files listed in MAROVEL_TESTS_LEFT_OUT (paths relative to tests/) are not built: they test parts
# this build leaves out.
function(marovel_add_gtest name folder)
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  foreach(left ${MAROVEL_TESTS_LEFT_OUT})
    list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/tests/${left})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources} ${PROJECT_SOURCE_DIR}/tests/common/TestPaths.cpp)
  marovel_unity(${name})
  # A file that expands a path of this build differs from clone to clone: compiled alone, it keeps
  # the rest of its batch reusable from the compiler cache of another clone.
  if(MAROVEL_UNITY)
    foreach(source ${sources} ${PROJECT_SOURCE_DIR}/tests/common/TestPaths.cpp)
      file(STRINGS ${source} uses REGEX "MAROVEL_(SOURCE_DIR|BINARY_DIR|CLI_PATH)" LIMIT_COUNT 1)
      if(uses)
        set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endif()
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock marovel_common_cfg)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    MAROVEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}" MAROVEL_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(CMAKE_CROSSCOMPILING)
    # One run of the whole program under the emulator: starting Wine for every case would cost
    # more than the cases themselves.
    set(filter)
    if(WIN32 AND MAROVEL_WINDOWS_FILTERED_${name})
      list(JOIN MAROVEL_WINDOWS_FILTERED_${name} ":" patterns)
      set(filter "--gtest_filter=-${patterns}")
    endif()
    add_test(NAME ${name} COMMAND ${name} ${filter})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "WINEDEBUG=-all;LANG=C.UTF-8;LC_ALL=C.UTF-8")
    # The programs that use the one data service scripts/test-windows starts run one at a time,
    # so that none clears the log or sets a fault in another's run.
    if(name MATCHES "^test_(cli|download)$")
      set_tests_properties(${name} PROPERTIES RESOURCE_LOCK local-data-service)
    endif()
    # The command-line tests write the desktop program's settings into the one registry of the
    # prefix, as the desktop tests do.
    if(name STREQUAL "test_cli")
      set_property(TEST ${name} APPEND PROPERTY RESOURCE_LOCK user-settings)
    endif()
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
      PROPERTIES ENVIRONMENT "LANG=C.UTF-8;LC_ALL=C.UTF-8")
  endif()
endfunction()

if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/MarovelWindowsDeps.cmake)
endif()
