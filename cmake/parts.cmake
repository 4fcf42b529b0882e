# The optional parts of the build: the tests, the end-to-end tests in tmux,
# the DOS programs and their DOSBox run, the Windows programs under Wine and
# the sound through PortAudio. A part that cannot be built says so in one
# configure line ("kliv PART: skipped: WHY"), which the Makefile shows; with
# KLIV_ALL_PARTS (make test) a missing part stops the configure instead, so a
# test run never leaves one out unseen.
option(KLIV_ALL_PARTS "Fail the configure when an optional part cannot be built" OFF)

# kliv_skip_part(PART WHY): PART is left out because of WHY.
function(kliv_skip_part part why)
  if(KLIV_ALL_PARTS)
    message(FATAL_ERROR "kliv ${part}: cannot be built: ${why} (tools/setup.sh installs what is missing)")
  endif()
  message(STATUS "kliv ${part}: skipped: ${why}")
endfunction()
