# libarchive linked statically where the system has the static library (Debian's libarchive-dev
# does): the shared one loads libxml2, ICU and every compressor with it, which was about half of
# an import's work. From the static one the link takes only the readers the import asks for (LHA,
# ZIP) and what they use; --as-needed then keeps only the libraries those objects call.
# The Windows build brings its own static libarchive (MarovelWindowsDeps.cmake).
option(MAROVEL_STATIC_LIBARCHIVE "Link the system's static libarchive" ON)
if(WIN32 OR NOT MAROVEL_STATIC_LIBARCHIVE OR TARGET LibArchive::LibArchive)
  return()
endif()
find_package(PkgConfig QUIET)
find_library(MAROVEL_LIBARCHIVE_A NAMES libarchive.a)
find_path(MAROVEL_LIBARCHIVE_INCLUDE NAMES archive.h)
if(NOT PkgConfig_FOUND OR NOT MAROVEL_LIBARCHIVE_A OR NOT MAROVEL_LIBARCHIVE_INCLUDE)
  return()
endif()
execute_process(COMMAND ${PKG_CONFIG_EXECUTABLE} --libs-only-l --static libarchive
                OUTPUT_VARIABLE _flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _failed)
if(_failed)
  return()
endif()
# The libraries the static one needs, each found as a shared library; some ship no -dev link
# (libacl.so), so the runtime name (libacl.so.1) will do.
separate_arguments(_flags UNIX_COMMAND "${_flags}")
set(_needs "")
foreach(_flag IN LISTS _flags)
  string(REGEX REPLACE "^-l" "" _name "${_flag}")
  if(_name STREQUAL "archive")
    continue()
  endif()
  find_library(MAROVEL_LIBARCHIVE_NEEDS_${_name} NAMES ${_name} lib${_name}.so.1 lib${_name}.so.2)
  if(NOT MAROVEL_LIBARCHIVE_NEEDS_${_name})
    message(STATUS "libarchive linked as a shared library: lib${_name} not found for the static one")
    return()
  endif()
  list(APPEND _needs ${MAROVEL_LIBARCHIVE_NEEDS_${_name}})
endforeach()
add_library(LibArchive::LibArchive STATIC IMPORTED GLOBAL)
set_target_properties(LibArchive::LibArchive PROPERTIES IMPORTED_LOCATION ${MAROVEL_LIBARCHIVE_A}
  INTERFACE_INCLUDE_DIRECTORIES ${MAROVEL_LIBARCHIVE_INCLUDE} INTERFACE_LINK_LIBRARIES "${_needs}")
unset(_flags)
unset(_failed)
unset(_needs)
unset(_name)
