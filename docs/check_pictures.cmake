# Makes the README's pictures into a fresh folder and compares them, file by
# file, with the committed ones: the same names, the same bytes.
# Called as: cmake -DSH=... -DSCRIPT=make_pictures.sh -DBUILD=... -DCOMMITTED=...
#                  -DFRESH=... -P check_pictures.cmake
file(REMOVE_RECURSE ${FRESH})
execute_process(COMMAND ${SH} ${SCRIPT} ${BUILD} ${FRESH}
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "make_pictures.sh failed (exit ${rc}):\n${err}")
endif()

file(GLOB fresh RELATIVE ${FRESH} ${FRESH}/*.svg)
file(GLOB committed RELATIVE ${COMMITTED} ${COMMITTED}/*.svg)
list(SORT fresh)
list(SORT committed)
if(NOT fresh STREQUAL committed)
  message(FATAL_ERROR "make_pictures.sh makes [${fresh}], docs/pictures holds [${committed}]")
endif()
if(fresh STREQUAL "")
  message(FATAL_ERROR "make_pictures.sh made no pictures")
endif()

set(stale)
foreach(name ${fresh})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${FRESH}/${name} ${COMMITTED}/${name}
                  RESULT_VARIABLE differs)
  if(differs)
    list(APPEND stale ${name})
  endif()
endforeach()
if(stale)
  message(FATAL_ERROR "these pictures no longer show what the programs draw: ${stale}\n"
                      "run docs/make_pictures.sh BUILD_DIR and commit docs/pictures "
                      "(the new ones are in ${FRESH})")
endif()
message(STATUS "${fresh}: as committed")
