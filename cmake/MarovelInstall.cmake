# What `cmake --install` puts in place: the tree of the Linux package (scripts/package). The
# programs go to bin; the modules they load and the help pages to folders of their own, which the
# programs find relative to themselves.

# The day PROJECT_VERSION was released.
set(MAROVEL_RELEASE_DATE 2026-12-13)
# What scripts/package and scripts/windows-setup take from the build (also a Windows one), so
# that the version has one source.
file(WRITE ${CMAKE_BINARY_DIR}/package.env "version=${PROJECT_VERSION}\nrelease_date=${MAROVEL_RELEASE_DATE}\n")

if(NOT UNIX OR APPLE OR CMAKE_CROSSCOMPILING)
  return()
endif()
option(MAROVEL_PACKAGE "Also make the files only a package installs: icon sizes and the manual of marovel-cli (needs rsvg-convert)" OFF)
set(MAROVEL_HOMEPAGE "https://marovel.invalid" CACHE STRING "Home page in the AppStream metainfo; the screenshot lies under it")
set(linux_files ${PROJECT_SOURCE_DIR}/resources/linux)
set(docdir ${CMAKE_INSTALL_DATADIR}/doc/marovel)

foreach(program marovel marovel-cli marovel-cli-net)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
# Loaded with dlopen, never linked against: plain files, not executables.
foreach(module marovel-archive marovel-map-images marovel-book marovel-browser)
  if(TARGET ${module})
    install(TARGETS ${module} LIBRARY DESTINATION ${MAROVEL_INSTALL_MODULEDIR}
            PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
endforeach()
install(FILES ${linux_files}/copyright DESTINATION ${docdir})

if(TARGET marovel-cli)
  install(FILES ${linux_files}/marovel-morning.service ${linux_files}/marovel-morning.timer
          DESTINATION lib/systemd/user)
  install(FILES ${linux_files}/marovel-morning.conf DESTINATION ${docdir}/examples)
endif()

if(TARGET marovel)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/help/ DESTINATION ${MAROVEL_INSTALL_DATADIR}/help)
  install(FILES ${linux_files}/${MAROVEL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  configure_file(${linux_files}/${MAROVEL_APP_ID}.metainfo.xml.in ${CMAKE_BINARY_DIR}/${MAROVEL_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/${MAROVEL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${linux_files}/${MAROVEL_APP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${linux_files}/marovel.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

if(NOT MAROVEL_PACKAGE)
  return()
endif()
set(generated)
if(TARGET marovel)
  find_program(RSVG_CONVERT rsvg-convert REQUIRED)
  foreach(size 16 22 24 32 48 64 128 256)
    set(png ${CMAKE_BINARY_DIR}/icons/${size}/${MAROVEL_APP_ID}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}
      COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${linux_files}/${MAROVEL_APP_ID}.svg
      DEPENDS ${linux_files}/${MAROVEL_APP_ID}.svg VERBATIM)
    list(APPEND generated ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
endif()
if(TARGET marovel-cli)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(manual ${CMAKE_BINARY_DIR}/man/marovel-cli.1)
  add_custom_command(OUTPUT ${manual}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND Python3::Interpreter ${linux_files}/cli-manual.py $<TARGET_FILE:marovel-cli> ${PROJECT_VERSION} ${manual}
    DEPENDS ${linux_files}/cli-manual.py marovel-cli marovel-cli-net VERBATIM)
  list(APPEND generated ${manual})
  install(FILES ${manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  # The network program answers the same commands: its page is marovel-cli's.
  install(CODE "file(CREATE_LINK marovel-cli.1 \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man1/marovel-cli-net.1\" SYMBOLIC)")
endif()
add_custom_target(marovel-package-files ALL DEPENDS ${generated})
