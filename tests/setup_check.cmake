# cmake -DSETUP=tools/setup.sh -DWORK=folder -P setup_check.cmake
# tools/setup.sh --check against small package lists: a list whose packages
# are all there passes in silence; a missing one fails with one line naming
# the command that installs it (on Debian) or the tool that is missing.
cmake_policy(SET CMP0007 NEW)
file(MAKE_DIRECTORY ${WORK})
# name | list | exit | what its output holds
set(cases
    "present|dash sh the shell|0|"
    "missing|kliv-no-such-package /kliv/no/such/file a test of the list|1|kliv-no-such-package")
foreach(c ${cases})
  string(REPLACE "|" ";" f "${c}")
  list(GET f 0 name)
  list(GET f 1 row)
  list(GET f 2 want_rc)
  list(LENGTH f n)
  set(want_text "")
  if(n GREATER 3)
    list(GET f 3 want_text)
  endif()
  file(WRITE ${WORK}/${name}.list "# package check for\n${row}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env KLIV_PACKAGE_LIST=${WORK}/${name}.list
                          sh ${SETUP} --check
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(all "${out}${err}")
  if(NOT rc EQUAL want_rc)
    message(SEND_ERROR "${name}: exit ${rc}, not ${want_rc}:\n${all}")
  endif()
  if(want_text STREQUAL "")
    if(NOT all STREQUAL "")
      message(SEND_ERROR "${name}: says something with nothing missing:\n${all}")
    endif()
  else()
    string(FIND "${all}" "${want_text}" at)
    string(REGEX MATCHALL "\n" newlines "${all}")
    list(LENGTH newlines lines)
    if(at LESS 0 OR NOT lines EQUAL 1)
      message(SEND_ERROR "${name}: not one line naming ${want_text}:\n${all}")
    endif()
  endif()
endforeach()
