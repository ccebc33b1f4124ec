# SPDX-License-Identifier: GPL-3.0-or-later
# Desktop integration, man pages, licence and changelog, and the Debian package.
# The binaries install themselves from app/ and cli/; this file adds what a desktop needs
# to list and start the editor, and builds the .deb with `cpack` (tools/check-package.sh).

# One reverse-DNS id names the desktop entry, the metainfo file and the icon, so that
# software centres can tie the three together.
set(GLIMMERDEX_APP_ID io.github.quorvane.GlimmerdexEditor)
set(_pkg ${PROJECT_SOURCE_DIR}/packaging)
# Without TI's own font the editor draws the calculator's characters with DejaVu Sans and
# Noto Sans Math; Qt finds them by family name at run time, so no linker dependency brings
# their packages in.
set(GLIMMERDEX_FONT_PACKAGES fonts-dejavu-core fonts-noto-core)

install(FILES ${_pkg}/${GLIMMERDEX_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_pkg}/${GLIMMERDEX_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/ui/icons/glimmerdex.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${GLIMMERDEX_APP_ID}.svg)

# Desktops that draw no SVG (and menus that want a sharp small icon) take a PNG of the size
# they show, rendered here from the SVG so that the two cannot differ.
set(GLIMMERDEX_ICON_SIZES 16 24 32 48 64 128 256)
find_program(RSVG_CONVERT rsvg-convert)
if(NOT RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert not found: it renders the icons (Debian package librsvg2-bin; "
                      "bash tools/deps.sh run installs it)")
endif()
set(_icons)
foreach(size IN LISTS GLIMMERDEX_ICON_SIZES)
  set(_icon ${PROJECT_BINARY_DIR}/packaging/icons/${size}x${size}/${GLIMMERDEX_APP_ID}.png)
  add_custom_command(
    OUTPUT ${_icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging/icons/${size}x${size}
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -f png -o ${_icon} ${PROJECT_SOURCE_DIR}/ui/icons/glimmerdex.svg
    DEPENDS ${PROJECT_SOURCE_DIR}/ui/icons/glimmerdex.svg
    VERBATIM)
  install(FILES ${_icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  list(APPEND _icons ${_icon})
endforeach()
add_custom_target(glimmerdex-icons ALL DEPENDS ${_icons})

# The man page is made from the built glimmerdex-fit's own --help, so it cannot fall behind
# the options. Without help2man (tools/deps.sh installs it) the package lacks the page and
# the package test says so.
find_program(HELP2MAN help2man)
if(HELP2MAN)
  set(_man ${PROJECT_BINARY_DIR}/packaging/glimmerdex-fit.1)
  add_custom_command(
    OUTPUT ${_man}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 ${HELP2MAN} --no-info
            --version-string=${PROJECT_VERSION}
            "--name=lay out Glimmerdex text files for TI-89 and TI-92+ screens"
            --include=${_pkg}/glimmerdex-fit.h2m --output=${_man} $<TARGET_FILE:glimmerdex-fit>
    # -n leaves the time stamp out, so that the same sources give the same package.
    COMMAND gzip -9nf ${_man}
    DEPENDS glimmerdex-fit ${_pkg}/glimmerdex-fit.h2m
    VERBATIM)
  add_custom_target(glimmerdex-fit-man ALL DEPENDS ${_man}.gz)
  install(FILES ${_man}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(WARNING "help2man not found: glimmerdex-fit gets no man page")
endif()

# The editor's man page is written by hand: it has no --help to make one from.
set(_editor_man ${PROJECT_BINARY_DIR}/packaging/glimmerdex-editor.1.gz)
add_custom_command(
  OUTPUT ${_editor_man}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
  COMMAND ${CMAKE_COMMAND} -E copy ${_pkg}/glimmerdex-editor.1 ${PROJECT_BINARY_DIR}/packaging/
  COMMAND gzip -9nf ${PROJECT_BINARY_DIR}/packaging/glimmerdex-editor.1
  DEPENDS ${_pkg}/glimmerdex-editor.1
  VERBATIM)
# A native package's changelog is NEWS, in the Debian changelog format.
set(_changelog ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(
  OUTPUT ${_changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/NEWS ${PROJECT_BINARY_DIR}/packaging/changelog
  COMMAND gzip -9nf ${PROJECT_BINARY_DIR}/packaging/changelog
  DEPENDS ${PROJECT_SOURCE_DIR}/NEWS
  VERBATIM)
add_custom_target(glimmerdex-docs ALL DEPENDS ${_editor_man} ${_changelog})
install(FILES ${_editor_man} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
set(_doc ${CMAKE_INSTALL_DATADIR}/doc/glimmerdex)
install(FILES ${_pkg}/glimmerdex-fit.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME glimmerdex-fit)
install(FILES ${_changelog} ${_pkg}/copyright DESTINATION ${_doc})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glimmerdex)
set(CPACK_PACKAGE_VENDOR Quorvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(GLIMMERDEX_PACKAGE_MAINTAINER "Quorvane <quorvane@example.org>" CACHE STRING
    "Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${GLIMMERDEX_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
# The first line is the synopsis; the rest says what the synopsis does not.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "editor that lays out Glimmerdex books for TI-89 and TI-92+ calculators")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"The Glimmerdex reader shows books on TI-89 and TI-92+ graphing calculators.
This editor writes them in the calculator's own character set, with buttons
for the reader's chapter, picture and page-break commands, a palette of 64
special characters, and Find and Replace. It opens RTF, OpenDocument (.odt)
and Word (.docx) documents, plain text and calculator text files.

PROCESS breaks the text into screen lines of 160 or 240 pixels, measured in
the calculator's own character widths; the result is copied to the
clipboard, saved as RTF, or exported for the link software as a TI-89 or
TI-92 Plus text variable, or as a group file holding a long book in parts
with its pictures, which the editor converts from PNG, JPEG and other
images and previews as the calculator shows them.

glimmerdex-fit does the same layout from the command line.")
# dpkg-shlibdeps names the libraries the binaries link to (Qt 6, libticonv, libtifiles,
# the C++ runtime); what is loaded by name at run time has to be listed by hand.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
list(JOIN GLIMMERDEX_FONT_PACKAGES ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
set(CPACK_STRIP_FILES ON)
include(CPack)

# strip keeps the compiler's version notes in .comment; Debian's packages drop them. Runs
# after the binaries' own install rules, and only when the install strips (as cpack does).
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(bin ${CMAKE_INSTALL_BINDIR}/glimmerdex-editor ${CMAKE_INSTALL_BINDIR}/glimmerdex-fit
                ${GLIMMERDEX_MODULE_DIR}/glimmerdex-fit-extras.so)
      set(path \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${bin}\")
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment \"\${path}\"
                      RESULT_VARIABLE status)
      if(NOT status EQUAL 0)
        message(FATAL_ERROR \"cannot remove .comment from \${path}\")
      endif()
    endforeach()
  endif()")

# The screenshots in docs/images are taken by a helper that must never be installed.
add_subdirectory(${PROJECT_SOURCE_DIR}/tools/screenshots ${PROJECT_BINARY_DIR}/tools/screenshots
                 EXCLUDE_FROM_ALL)

if(BUILD_TESTING)
  add_test(NAME package
           COMMAND bash ${PROJECT_SOURCE_DIR}/tools/check-package.sh
                   ${PROJECT_BINARY_DIR} ${PROJECT_VERSION} ${GLIMMERDEX_FONT_PACKAGES})
  # cpack stages a whole install tree: keep it away from parallel tests' CPU.
  set_tests_properties(package PROPERTIES LABELS package TIMEOUT 300 RUN_SERIAL TRUE
                                         SKIP_RETURN_CODE 77)
endif()
