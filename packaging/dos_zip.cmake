# The DOS package: kliv-VERSION-dos.zip in the build folder, in the layout
# DOS package managers install from:
#   APPINFO/KLIV.LSM     what the package is (name, version, description)
#   BIN/                 KLIV.EXE, MINIPAUS.COM, ADSCREEN.COM and KLIV.HLP
#   DOC/KLIV/            README.TXT (the README's DOS section), LICENSE.TXT and
#                        the example batch files (examples/*.BAT)
# Included by hosts/dos/CMakeLists.txt; run as a script (-P) it stages and
# zips: cmake -DSOURCE=. -DDOS=build/dos -DSTAGE=dir -DZIP=file -DVERSION=v -P dos_zip.cmake
if(CMAKE_SCRIPT_MODE_FILE)
  file(REMOVE_RECURSE ${STAGE})
  file(MAKE_DIRECTORY ${STAGE}/APPINFO ${STAGE}/BIN ${STAGE}/DOC/KLIV)
  string(TIMESTAMP today "%Y-%m-%d" UTC)
  set(lsm "Begin3
Title:          kliv
Version:        ${VERSION}
Entered-date:   ${today}
Description:    A pause for batch files: a scrolling prompt that waits for a
                key, a key list, a time-out or a clock time, and tells the
                batch file by its exit code; with minipause and adscreen.
Keywords:       batch pause prompt wait errorlevel
Platforms:      DOS 3.0 or later on a 386 or later
Copying-policy: MIT
End
")
  string(REPLACE "\n" "\r\n" lsm "${lsm}")
  file(WRITE ${STAGE}/APPINFO/KLIV.LSM "${lsm}")
  foreach(f KLIV.EXE MINIPAUS.COM ADSCREEN.COM KLIV.HLP)
    file(COPY ${DOS}/${f} DESTINATION ${STAGE}/BIN)
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -DREADME=${SOURCE}/README.md "-DSECTION=On DOS" "-DTITLE=kliv on DOS"
                          -DOUT=${STAGE}/DOC/KLIV/README.TXT -P ${SOURCE}/packaging/readme_section.cmake
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "no DOS section in ${SOURCE}/README.md")
  endif()
  if(EXISTS ${SOURCE}/LICENSE)
    file(READ ${SOURCE}/LICENSE licence)
    string(REPLACE "\r\n" "\n" licence "${licence}")
    string(REPLACE "\n" "\r\n" licence "${licence}")
    file(WRITE ${STAGE}/DOC/KLIV/LICENSE.TXT "${licence}")
  endif()
  file(GLOB examples ${SOURCE}/examples/*.BAT)
  file(COPY ${examples} DESTINATION ${STAGE}/DOC/KLIV)
  file(REMOVE ${ZIP})
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip APPINFO BIN DOC
                  WORKING_DIRECTORY ${STAGE} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot write ${ZIP}")
  endif()
  return()
endif()

if(NOT EXISTS ${CMAKE_SOURCE_DIR}/LICENSE)
  message(STATUS "DOS package: no LICENSE in the source folder yet; the zip goes without LICENSE.TXT")
endif()
set(KLIV_DOS_ZIP ${CMAKE_BINARY_DIR}/kliv-${PROJECT_VERSION}-dos.zip)
file(GLOB dos_zip_examples ${CMAKE_SOURCE_DIR}/examples/*.BAT)
set(dos_zip_licence)
if(EXISTS ${CMAKE_SOURCE_DIR}/LICENSE)
  set(dos_zip_licence ${CMAKE_SOURCE_DIR}/LICENSE)
endif()
add_custom_command(OUTPUT ${KLIV_DOS_ZIP}
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR} -DDOS=${dos_out} -DSTAGE=${dos_obj}/package
          -DZIP=${KLIV_DOS_ZIP} -DVERSION=${PROJECT_VERSION} -P ${CMAKE_SOURCE_DIR}/packaging/dos_zip.cmake
  DEPENDS ${dos_out}/KLIV.EXE ${dos_out}/MINIPAUS.COM ${dos_out}/ADSCREEN.COM ${dos_out}/KLIV.HLP
          ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/packaging/dos_zip.cmake
          ${CMAKE_SOURCE_DIR}/packaging/readme_section.cmake ${dos_zip_examples} ${dos_zip_licence}
  COMMENT "DOS: the package kliv-${PROJECT_VERSION}-dos.zip" VERBATIM)
add_custom_target(dos_zip ALL DEPENDS ${KLIV_DOS_ZIP})
