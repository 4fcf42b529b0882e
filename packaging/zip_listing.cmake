# zip_listing(ZIP OUT): OUT is the sorted list of the files ZIP holds (its
# folders left out); a zip that cannot be listed stops the check.
function(zip_listing zip out)
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${zip} OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot list ${zip}")
  endif()
  string(REPLACE "\n" ";" found "${listing}")
  list(FILTER found EXCLUDE REGEX "^$|/$")
  list(SORT found)
  set(${out} "${found}" PARENT_SCOPE)
endfunction()
