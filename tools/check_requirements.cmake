# cmake -DLIST=tools/packages.list -DREADME=README.md -P check_requirements.cmake
# The README's requirements list is the package list: one line
# "- `PACKAGE`: WHAT FOR" for each package of LIST, in its order, and no
# other such line. On a difference it prints the lines the README should have.
file(STRINGS ${LIST} rows)
set(want)
foreach(row ${rows})
  if(row MATCHES "^#" OR row MATCHES "^[ \t]*$")
    continue()
  endif()
  if(NOT row MATCHES "^([^ \t]+)[ \t]+[^ \t]+[ \t]+(.+)$")
    message(FATAL_ERROR "${LIST}: a line without package, check and purpose: ${row}")
  endif()
  list(APPEND want "- `${CMAKE_MATCH_1}`: ${CMAKE_MATCH_2}")
endforeach()

# Brackets and semicolons would bend CMake's list splitting: other lines
# keep them as other characters.
file(READ ${README} text)
string(REPLACE "[" "<" text "${text}")
string(REPLACE "]" ">" text "${text}")
string(REPLACE ";" "," text "${text}")
string(REPLACE "\n" ";" lines "${text}")
set(have)
set(inside OFF)
foreach(line ${lines})
  if(line MATCHES "^## ")
    set(inside OFF)
  endif()
  if(line STREQUAL "## Requirements")
    set(inside ON)
  elseif(inside AND line MATCHES "^- `")
    list(APPEND have "${line}")
  endif()
endforeach()

if(NOT have STREQUAL want)
  string(REPLACE ";" "\n" want_text "${want}")
  string(REPLACE ";" "\n" have_text "${have}")
  message(FATAL_ERROR "The README's requirements list differs from ${LIST}.\n"
                      "It has:\n${have_text}\nIt should have:\n${want_text}")
endif()
list(LENGTH want count)
message(STATUS "the README names the ${count} packages of ${LIST}")
