# build.sources_listed: every source file of the folders below is in a source
# list or a target of the build (LISTED, one file a line, written at
# configure time); a file put beside the others but into no list would
# otherwise be left out of the build without a word.
# cmake -DLISTED=build/listed_sources.txt -DSOURCE=. -P cmake/check_sources.cmake
cmake_minimum_required(VERSION 3.20)
set(folders pc screen kliv minipause adscreen hosts/common hosts/virtual hosts/speaker
            hosts/terminal hosts/dos hosts/dos/runtime tools tests tests/dos)
file(STRINGS ${LISTED} listed)
set(missing)
foreach(folder ${folders})
  file(GLOB found ${SOURCE}/${folder}/*.cpp ${SOURCE}/${folder}/*.c ${SOURCE}/${folder}/*.S)
  foreach(file ${found})
    if(NOT file IN_LIST listed)
      list(APPEND missing ${file})
    endif()
  endforeach()
endforeach()
# The end-to-end scripts are tests one by one.
file(GLOB found ${SOURCE}/tests/e2e/*_test.sh)
foreach(file ${found})
  if(NOT file IN_LIST listed)
    list(APPEND missing ${file})
  endif()
endforeach()
if(missing)
  list(JOIN missing "\n  " text)
  message(FATAL_ERROR "in no source list (add each to its folder's CMakeLists.txt):\n  ${text}")
endif()
message(STATUS "every source of the listed folders is built")
