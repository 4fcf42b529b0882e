# Formats every manual page with all warnings on and fails on any warning or
# error: through man -l when man-db is there (as a reader would see it), and
# through groff directly in any case.
# Called as: cmake -DMAN=... -DGROFF=... -DPAGES=a.1;b.1 -P check_pages.cmake
if(NOT GROFF AND NOT MAN)
  message(FATAL_ERROR "neither man nor groff found: install groff-base (and man-db)")
endif()

set(failed 0)
foreach(page ${PAGES})
  set(page_failed 0)
  if(GROFF)
    execute_process(COMMAND ${GROFF} -man -t -ww -z -Tutf8 -K utf8 ${page}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
      message(SEND_ERROR "groff on ${page} (exit ${rc}):\n${err}")
      set(page_failed 1)
    endif()
  endif()
  if(MAN)
    set(ENV{MANWIDTH} 80)
    set(ENV{LC_ALL} C.UTF-8)
    execute_process(COMMAND ${MAN} --warnings=w -E UTF-8 -l -Tutf8 -Z ${page}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
      message(SEND_ERROR "man -l on ${page} (exit ${rc}):\n${err}")
      set(page_failed 1)
    endif()
  endif()
  if(page_failed)
    set(failed 1)
  else()
    message(STATUS "${page}: no warnings")
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "manual pages have warnings")
endif()
