# cmake -DBUILD=build-win32 -DSOURCE=. -P check_zip.cmake
# The Windows zip made by cpack in BUILD is named with the version of the
# build and holds exactly the three programs, KLIV.HLP, the README's Windows
# section, the licence and the example batch files of SOURCE/examples:
# nothing missing, nothing more.
cmake_policy(SET CMP0007 NEW)
get_filename_component(SOURCE ${SOURCE} ABSOLUTE)
get_filename_component(BUILD ${BUILD} ABSOLUTE)
file(STRINGS ${BUILD}/CMakeCache.txt version REGEX "^CMAKE_PROJECT_VERSION:")
string(REGEX REPLACE "^[^=]*=" "" version "${version}")
file(GLOB zips ${BUILD}/kliv-*-win64.zip)
if(NOT zips STREQUAL "${BUILD}/kliv-${version}-win64.zip")
  message(FATAL_ERROR "expected kliv-${version}-win64.zip alone in ${BUILD}, found: ${zips}")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/zip_listing.cmake)
zip_listing(${zips} found)
file(GLOB examples RELATIVE ${SOURCE}/examples ${SOURCE}/examples/*.bat)
set(want kliv.exe minipause.exe adscreen.exe KLIV.HLP README-WINDOWS.txt LICENSE.txt ${examples})
list(SORT want)
if(NOT found STREQUAL want)
  message(FATAL_ERROR "${zips} holds\n  ${found}\nbut should hold\n  ${want}")
endif()
message(STATUS "${zips}: ${found}")
