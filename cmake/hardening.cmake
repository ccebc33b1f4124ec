# SPDX-License-Identifier: GPL-3.0-or-later
# Debian's hardening flags, as dpkg-buildflags gives them to every package build: fortified
# string and memory functions, the strong stack protector, format checks, and a read-only
# relocation table bound at start-up (relro, bindnow). The build type keeps its own
# optimisation and debug flags, and file paths stay as they are so that the build cache can
# be shared between source trees.
option(GLIMMERDEX_HARDENING "Build with Debian's hardening flags (dpkg-buildflags)" ON)
find_program(DPKG_BUILDFLAGS dpkg-buildflags)

function(glimmerdex_buildflags area result)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env
            "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-fixfilepath,-fixdebugpath"
            "DEB_${area}_MAINT_STRIP=-g -O2"
            ${DPKG_BUILDFLAGS} --get ${area}
    OUTPUT_VARIABLE flags
    RESULT_VARIABLE status
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-buildflags --get ${area} failed (${status})")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(${result} ${flags} PARENT_SCOPE)
endfunction()

if(GLIMMERDEX_HARDENING AND DPKG_BUILDFLAGS)
  glimmerdex_buildflags(CPPFLAGS cppflags)
  glimmerdex_buildflags(CFLAGS cflags)
  glimmerdex_buildflags(CXXFLAGS cxxflags)
  glimmerdex_buildflags(LDFLAGS ldflags)
  # _FORTIFY_SOURCE needs an optimised build; without one the compiler warns on every file.
  if(NOT CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
    list(FILTER cppflags EXCLUDE REGEX "^-D_FORTIFY_SOURCE")
  endif()
  add_compile_options(${cppflags}
                      "$<$<COMPILE_LANGUAGE:C>:${cflags}>"
                      "$<$<COMPILE_LANGUAGE:CXX>:${cxxflags}>")
  add_link_options(${ldflags})
  message(STATUS "Hardening flags: ${cppflags} ${cxxflags} ${ldflags}")
elseif(GLIMMERDEX_HARDENING)
  message(WARNING "dpkg-buildflags not found: building without Debian's hardening flags")
endif()
