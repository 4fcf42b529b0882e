# The hardening a distribution builds its packages with, for the programs of
# this platform: buffer checks of the C library on optimised builds, a stack
# protector, position-independent executables and a read-only relocation
# table bound at start. Not for the Windows cross build, and not for the DOS
# programs, which hosts/dos compiles with flags of their own.
if(WIN32 OR APPLE)
  return()
endif()
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
if(NOT KLIV_SANITIZE)
  # A compiler that sets its own level first must not warn of a redefinition.
  add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
endif()
add_link_options(-Wl,-z,relro,-z,now)
