# The libraries scripts/windows-deps cross-builds for Windows, static, in one prefix
# (MAROVEL_WINDOWS_DEPS). Their targets are made here with what a static link needs; the find
# modules then see the paths and keep these targets.
set(MAROVEL_WINDOWS_DEPS "" CACHE PATH "Prefix of the cross-built Windows libraries")
if(NOT MAROVEL_WINDOWS_DEPS)
  return()
endif()
set(_deps ${MAROVEL_WINDOWS_DEPS})
# zlib as the static library, for Qt's packages too: its import library would make every program
# need zlib1.dll.
set(ZLIB_INCLUDE_DIR /usr/${MINGW_PREFIX}/include CACHE PATH "" FORCE)
set(ZLIB_LIBRARY_RELEASE /usr/${MINGW_PREFIX}/lib/libz.a CACHE FILEPATH "" FORCE)
set(LibArchive_INCLUDE_DIR ${_deps}/include CACHE PATH "" FORCE)
set(LibArchive_LIBRARY ${_deps}/lib/libarchive.a CACHE FILEPATH "" FORCE)
set(CURL_INCLUDE_DIR ${_deps}/include CACHE PATH "" FORCE)
set(CURL_LIBRARY ${_deps}/lib/libcurl.a CACHE FILEPATH "" FORCE)
set(CURL_NO_CURL_CMAKE ON CACHE BOOL "" FORCE)
set(SQLite3_INCLUDE_DIR ${_deps}/include CACHE PATH "" FORCE)
set(SQLite3_LIBRARY ${_deps}/lib/libsqlite3.a CACHE FILEPATH "" FORCE)

add_library(LibArchive::LibArchive STATIC IMPORTED GLOBAL)
set_target_properties(LibArchive::LibArchive PROPERTIES IMPORTED_LOCATION ${_deps}/lib/libarchive.a
  INTERFACE_INCLUDE_DIRECTORIES ${_deps}/include INTERFACE_COMPILE_DEFINITIONS LIBARCHIVE_STATIC
  INTERFACE_LINK_LIBRARIES "/usr/${MINGW_PREFIX}/lib/libz.a;bcrypt")
add_library(CURL::libcurl STATIC IMPORTED GLOBAL)
set_target_properties(CURL::libcurl PROPERTIES IMPORTED_LOCATION ${_deps}/lib/libcurl.a
  INTERFACE_INCLUDE_DIRECTORIES ${_deps}/include INTERFACE_COMPILE_DEFINITIONS CURL_STATICLIB
  INTERFACE_LINK_LIBRARIES "ws2_32;crypt32;secur32;bcrypt;advapi32;iphlpapi")
add_library(SQLite::SQLite3 STATIC IMPORTED GLOBAL)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION ${_deps}/lib/libsqlite3.a
  INTERFACE_INCLUDE_DIRECTORIES ${_deps}/include)
# CLI11 and nlohmann/json are header-only: their headers are in the prefix too, and a config file
# of one line each lets find_package take the targets made here.
foreach(_pkg CLI11 nlohmann_json)
  set(_target ${_pkg}::${_pkg})
  add_library(${_target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${_target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${_deps}/include)
  file(WRITE ${CMAKE_BINARY_DIR}/windows-deps/${_pkg}Config.cmake "# made by MarovelWindowsDeps.cmake\n")
  set(${_pkg}_DIR ${CMAKE_BINARY_DIR}/windows-deps CACHE PATH "" FORCE)
endforeach()
unset(_pkg)
unset(_target)
unset(_deps)
