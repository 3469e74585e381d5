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
  add_executable(${name} ${sources})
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
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
      PROPERTIES ENVIRONMENT "LANG=C.UTF-8;LC_ALL=C.UTF-8")
  endif()
endfunction()

if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/MarovelWindowsDeps.cmake)
endif()
