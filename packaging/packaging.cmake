# What `cmake --install` puts in place (the three programs, their manual pages
# and KLIV.HLP), and a Debian package of the same.
#   cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr
#   cmake --build build-deb && (cd build-deb && cpack -G DEB)
# The package installs under the prefix the build was configured with, since
# the programs look for KLIV.HLP in that prefix's data folder.

if(WIN32)
  # The Windows zip: the three .exe files, KLIV.HLP beside them (where kliv.exe
  # looks last), the README's Windows section, the licence and the example
  # batch files, all in one folder. Only this component goes into the zip.
  #   cmake --preset win32 && cmake --build --preset win32
  #   (cd build-win32 && cpack -G ZIP)
  set(readme_windows ${CMAKE_BINARY_DIR}/README-WINDOWS.txt)
  add_custom_command(
    OUTPUT ${readme_windows}
    COMMAND ${CMAKE_COMMAND} -DREADME=${CMAKE_CURRENT_SOURCE_DIR}/README.md "-DSECTION=On Windows"
            -DOUT=${readme_windows} -P ${CMAKE_CURRENT_SOURCE_DIR}/packaging/readme_section.cmake
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/README.md ${CMAKE_CURRENT_SOURCE_DIR}/packaging/readme_section.cmake
    COMMENT "Taking the README's Windows section"
    VERBATIM)
  add_custom_target(kliv_readme_windows ALL DEPENDS ${readme_windows})
  install(TARGETS kliv minipause adscreen RUNTIME DESTINATION . COMPONENT windows)
  install(FILES ${CMAKE_BINARY_DIR}/KLIV.HLP ${readme_windows} DESTINATION . COMPONENT windows)
  install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt COMPONENT windows)
  file(GLOB kliv_bat_examples ${CMAKE_CURRENT_SOURCE_DIR}/examples/*.bat)
  install(FILES ${kliv_bat_examples} DESTINATION . COMPONENT windows)
  set(CPACK_PACKAGE_NAME kliv)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME kliv-${PROJECT_VERSION}-win64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};kliv;windows;/")
  include(CPack)
  return()
endif()

# The terminal programs into bin (the help library and the manual pages have
# their own install rules in tools/ and man/).
include(GNUInstallDirs)
foreach(program kliv minipause adscreen)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
# The README with the pictures it links to, the copyright file and the
# change log a Debian package carries (the log compressed, as Debian keeps
# it), and the example scripts, to read and to copy from.
set(kliv_changelog ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(
  OUTPUT ${kliv_changelog}
  COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog
          -DOUT=${kliv_changelog} -P ${CMAKE_CURRENT_SOURCE_DIR}/packaging/gzip.cmake
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog ${CMAKE_CURRENT_SOURCE_DIR}/packaging/gzip.cmake
  COMMENT "Compressing the change log"
  VERBATIM)
add_custom_target(kliv_changelog ALL DEPENDS ${kliv_changelog})
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/README.md
              ${CMAKE_CURRENT_SOURCE_DIR}/packaging/copyright
              ${kliv_changelog}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
file(GLOB kliv_pictures ${CMAKE_CURRENT_SOURCE_DIR}/docs/pictures/*.svg)
install(FILES ${kliv_pictures} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs/pictures)
file(GLOB kliv_examples ${CMAKE_CURRENT_SOURCE_DIR}/examples/*.sh)
install(PROGRAMS ${kliv_examples} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# A test installs into a staging folder and compares what arrived with the
# list of what the package should hold, nothing missing and nothing more.
if(KLIV_TESTS AND TARGET kliv AND TARGET minipause AND TARGET adscreen)
  set(kliv_installed_files
      ${CMAKE_INSTALL_FULL_BINDIR}/kliv
      ${CMAKE_INSTALL_FULL_BINDIR}/minipause
      ${CMAKE_INSTALL_FULL_BINDIR}/adscreen
      ${KLIV_DATA_DIR}/KLIV.HLP
      ${CMAKE_INSTALL_FULL_DOCDIR}/README.md
      ${CMAKE_INSTALL_FULL_DOCDIR}/copyright
      ${CMAKE_INSTALL_FULL_DOCDIR}/changelog.gz
      ${KLIV_COMPLETION_INSTALLED})
  # Every picture the README links to, under the same relative path.
  file(READ ${CMAKE_CURRENT_SOURCE_DIR}/README.md kliv_readme)
  string(REGEX MATCHALL "docs/pictures/[a-z_]+\\.svg" kliv_linked "${kliv_readme}")
  list(REMOVE_DUPLICATES kliv_linked)
  foreach(picture ${kliv_pictures})
    get_filename_component(name ${picture} NAME)
    list(APPEND kliv_installed_files ${CMAKE_INSTALL_FULL_DOCDIR}/docs/pictures/${name})
  endforeach()
  foreach(link ${kliv_linked})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${link})
      message(FATAL_ERROR "README.md links to ${link}, which is not in the tree")
    endif()
  endforeach()
  foreach(example ${kliv_examples})
    get_filename_component(name ${example} NAME)
    list(APPEND kliv_installed_files ${CMAKE_INSTALL_FULL_DOCDIR}/examples/${name})
  endforeach()
  foreach(page kliv minipause adscreen)
    if(GZIP_PROGRAM)
      list(APPEND kliv_installed_files ${CMAKE_INSTALL_FULL_MANDIR}/man1/${page}.1.gz)
    else()
      list(APPEND kliv_installed_files ${CMAKE_INSTALL_FULL_MANDIR}/man1/${page}.1)
    endif()
  endforeach()
  add_test(NAME install_puts_programs_pages_help_and_examples_in_place
           COMMAND ${CMAKE_COMMAND} "-DBUILD=${CMAKE_BINARY_DIR}"
                   "-DSTAGE=${CMAKE_BINARY_DIR}/install-check"
                   "-DEXPECTED=${kliv_installed_files}"
                   "-DPROGRAMS=${CMAKE_INSTALL_FULL_BINDIR}/kliv;${CMAKE_INSTALL_FULL_BINDIR}/minipause;${CMAKE_INSTALL_FULL_BINDIR}/adscreen"
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/packaging/check_install.cmake)
endif()

set(CPACK_PACKAGE_NAME kliv)
set(CPACK_PACKAGE_VENDOR "kliv")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "pause for shell scripts that tells how the wait ended")
set(CPACK_PACKAGE_DESCRIPTION
    "kliv shows a prompt scrolling through a line of dots, waits, and ends with
an exit code that tells the script how the wait ended: any key, a key from a
list (F1-F12 included), a time-out, a time of day, or Ctrl-C. Colours,
framed windows with shadows, system variables such as the time in the
prompt, a background tune and on-line help come with it, and two small
companions: minipause, a minimal pause, and adscreen, an advertisement
screen.")
set(CPACK_PACKAGE_CONTACT "kliv maintainers <kliv@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
find_program(KLIV_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(KLIV_DPKG_SHLIBDEPS)
  # The libraries the programs are linked with, as dpkg finds them.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()
if(PORTAUDIO_FOUND)
  # The speaker loads the PortAudio runtime library at its first tone and is
  # silent without it.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libportaudio2")
endif()

include(CPack)
