# The source lists. Each library's files are listed once, in its own folder's
# CMakeLists.txt, with kliv_sources(); the native, the Windows and the DOS
# builds (and the tests and fuzz targets that compile a file in) all take
# them from there. A new file goes into its folder's list and nowhere else;
# the build.sources_listed test names any source of a listed folder that no
# list or target holds.

# kliv_sources(LIST file...): LIST, in the calling folder, is its files
# (relative to that folder, or absolute) as absolute paths; other folders get
# it with kliv_sources_of().
function(kliv_sources list)
  set(files)
  foreach(file ${ARGN})
    if(IS_ABSOLUTE ${file})
      list(APPEND files ${file})
    else()
      list(APPEND files ${CMAKE_CURRENT_SOURCE_DIR}/${file})
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY kliv_list_${list} ${files})
  set_property(GLOBAL APPEND PROPERTY kliv_source_lists ${list})
  set(${list} ${files} PARENT_SCOPE)
endfunction()

# kliv_sources_of(VAR LIST...): VAR is the files of the named lists, in order.
function(kliv_sources_of var)
  set(files)
  foreach(list ${ARGN})
    get_property(known GLOBAL PROPERTY kliv_list_${list} SET)
    if(NOT known)
      message(FATAL_ERROR "no source list ${list} (is its folder added before this one?)")
    endif()
    get_property(more GLOBAL PROPERTY kliv_list_${list})
    list(APPEND files ${more})
  endforeach()
  set(${var} ${files} PARENT_SCOPE)
endfunction()

# kliv_write_source_lists(FILE DIR...): FILE holds, one a line, every file of
# every list and every source of the targets of the folders DIR... (and
# their subfolders): what build.sources_listed compares the folders with.
function(kliv_write_source_lists out)
  set(files)
  get_property(lists GLOBAL PROPERTY kliv_source_lists)
  foreach(list ${lists})
    get_property(more GLOBAL PROPERTY kliv_list_${list})
    list(APPEND files ${more})
  endforeach()
  set(dirs ${ARGN})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
        continue()
      endif()
      get_target_property(sources ${target} SOURCES)
      get_target_property(source_dir ${target} SOURCE_DIR)
      foreach(source ${sources})
        if(NOT IS_ABSOLUTE ${source})
          set(source ${source_dir}/${source})
        endif()
        list(APPEND files ${source})
      endforeach()
    endforeach()
  endwhile()
  list(REMOVE_DUPLICATES files)
  list(SORT files)
  list(JOIN files "\n" text)
  file(WRITE ${out} "${text}\n")
endfunction()
