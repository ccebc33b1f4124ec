# SPDX-License-Identifier: GPL-3.0-or-later
# A room of core/: a static library of the standard library only, position-independent as
# glimmerdex-fit's module links it too; calls inside the library stay direct and inlinable.
function(glimmerdex_core_room name)
  add_library(glimmerdex_${name} STATIC ${ARGN})
  add_library(glimmerdex::${name} ALIAS glimmerdex_${name})
  target_include_directories(glimmerdex_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(glimmerdex_${name} PRIVATE -Wall -Wextra -Wpedantic -fno-semantic-interposition)
  set_target_properties(glimmerdex_${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()
