# What a user downloads and installs: the Linux installation and its Debian package, the DOS zip with its manual, and the README's picture of the editor.
# Included from the top CMakeLists.txt once fxsim, fxedit and the .COM targets exist.
include(GNUInstallDirs)

# ---- Linux: cmake --install ----------------------------------------------------------
# The manual pages' sources are docs/man/*.1.in, man's own format; the build puts the
# version in.
set(FXEDIT_MAN_PAGES fxsim.1)
if(TARGET fxedit)
  list(APPEND FXEDIT_MAN_PAGES fxedit.1 fxset.1)
endif()
set(FXEDIT_MAN_DIR ${PROJECT_BINARY_DIR}/man)
# Installed pages are compressed as Debian installs them: gzip -9n, the most compression
# and no name or time stamp in the header, so that the same page gives the same bytes.
# gzip is on every Debian system; without it the pages are installed as they are.
find_program(FXEDIT_GZIP gzip)
mark_as_advanced(FXEDIT_GZIP)
include(${CMAKE_CURRENT_LIST_DIR}/gzip.cmake)
# The pages name the installed documents (@FXEDIT_DOCDIR@), so their paths follow the
# prefix: the build's pages, which the tests render, name the configured one, and the
# installation makes its pages anew for the prefix it installs under (cmake --install
# --prefix, the package's /usr).
set(FXEDIT_DOCDIR ${CMAKE_INSTALL_FULL_DOCDIR})
foreach(page IN LISTS FXEDIT_MAN_PAGES)
  configure_file(${PROJECT_SOURCE_DIR}/docs/man/${page}.in ${FXEDIT_MAN_DIR}/${page} @ONLY)
endforeach()
set(installed_pages ${FXEDIT_MAN_DIR}/installed)
install(CODE "
  set(FXEDIT_MAN_PAGES ${FXEDIT_MAN_PAGES})
  set(FXEDIT_MAN_SOURCE_DIR ${PROJECT_SOURCE_DIR}/docs/man)
  set(FXEDIT_MAN_OUTPUT_DIR ${installed_pages})
  set(FXEDIT_INSTALL_DOCDIR ${CMAKE_INSTALL_DOCDIR})
  set(FXEDIT_GZIP \"${FXEDIT_GZIP}\")
  set(PROJECT_VERSION ${PROJECT_VERSION})
  include(${CMAKE_CURRENT_LIST_DIR}/gzip.cmake)
  include(${CMAKE_CURRENT_LIST_DIR}/man_pages_for_prefix.cmake)")
foreach(page IN LISTS FXEDIT_MAN_PAGES)
  if(FXEDIT_GZIP)
    install(FILES ${installed_pages}/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  else()
    install(FILES ${installed_pages}/${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()
install(TARGETS fxsim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET fxedit)
  install(TARGETS fxedit fxset RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# The README with its picture beside it, where the README's link looks for it, and the
# manuals it links to. LICENSE is installed as copyright beside it (below), so the
# installed README's licence link leads there.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/README.md)
file(READ ${PROJECT_SOURCE_DIR}/README.md readme)
string(REPLACE "[LICENSE](LICENSE)" "[copyright](copyright)" readme "${readme}")
string(REPLACE "](LICENSE)" "](copyright)" readme "${readme}")
set(FXEDIT_INSTALLED_README ${PROJECT_BINARY_DIR}/docs/README.md)
if(EXISTS ${FXEDIT_INSTALLED_README})
  file(READ ${FXEDIT_INSTALLED_README} written)
else()
  set(written "")
endif()
if(NOT written STREQUAL readme)
  file(WRITE ${FXEDIT_INSTALLED_README} "${readme}")
endif()
install(FILES ${FXEDIT_INSTALLED_README} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/manual.md ${PROJECT_SOURCE_DIR}/docs/reference.md
              ${PROJECT_SOURCE_DIR}/docs/developer.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(FILES ${PROJECT_SOURCE_DIR}/docs/editor-screen.png
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

# The licence, LICENSE, as share/doc/fxedit/copyright in Debian's machine-readable format
# (MIT is "Expat" there), made from LICENSE itself so that the two cannot part: its
# copyright line gives the Copyright field, the text after it the licence's.
set(FXEDIT_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${FXEDIT_LICENSE})
file(READ ${FXEDIT_LICENSE} licence)
if(NOT licence MATCHES "\nCopyright \\(c\\) ([^\n]+)\n\n(.+)$")
  message(FATAL_ERROR "${FXEDIT_LICENSE} has no line \"Copyright (c) YEARS HOLDER\" "
                      "followed by a blank line and the licence's text")
endif()
set(licence_copyright "${CMAKE_MATCH_1}")
string(STRIP "${CMAKE_MATCH_2}" licence_text)
# Each line of the text one blank in, a blank line as " .".
string(REPLACE "\n" "\n " licence_text " ${licence_text}")
string(REPLACE "\n \n" "\n .\n" licence_text "${licence_text}")
set(FXEDIT_DEB_COPYRIGHT ${PROJECT_BINARY_DIR}/debian/copyright)
file(CONFIGURE OUTPUT ${FXEDIT_DEB_COPYRIGHT} CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${PROJECT_NAME}

Files: *
Copyright: ${licence_copyright}
License: Expat
${licence_text}
" @ONLY)
install(FILES ${FXEDIT_DEB_COPYRIGHT} DESTINATION ${CMAKE_INSTALL_DOCDIR})

# ---- Linux: the Debian package (cmake --build BUILD --target package) --------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fxedit)
# Debian wants a maintainer with a mail address. The project has none of its own yet, so
# the default is a placeholder in example.org (kept for examples); whoever publishes a
# package sets theirs.
set(FXEDIT_DEB_MAINTAINER "The fxedit developers <fxedit@example.org>" CACHE STRING
    "The Debian package's maintainer: NAME <ADDRESS>")
set(CPACK_PACKAGE_VENDOR "The fxedit developers")
set(CPACK_PACKAGE_CONTACT "${FXEDIT_DEB_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "full-screen editor for the EMU8000 effects processor (chorus, reverb, EQ)")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "fxedit shows the 47 chorus, reverb and EQ registers of the EMU8000 wavetable\n\
chip in hexadecimal, writes every change to the chip before the next key and\n\
sounds a test note through the effects. fxsim is the same editor on a\n\
simulated chip, in the terminal or headless from a key script. fxset saves the\n\
chip's effects to a settings file and applies a file or factory types.")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Debian ships executables stripped (their symbols go to -dbgsym packages).
set(CPACK_STRIP_FILES ON)
# A package that is its own upstream (native: no Debian revision in its version) carries
# its history as share/doc/fxedit/changelog.gz; cmake/debian/changelog.in is that history,
# its newest entry the project's version (release.deb_package checks it).
set(FXEDIT_DEB_CHANGELOG ${PROJECT_BINARY_DIR}/debian/changelog)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${FXEDIT_DEB_CHANGELOG} @ONLY)
if(FXEDIT_GZIP)
  fxedit_gzip(${FXEDIT_DEB_CHANGELOG})
  install(FILES ${FXEDIT_DEB_CHANGELOG}.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
# The dependencies (ncurses, the C and C++ libraries) as dpkg-shlibdeps finds them in the
# executables; stated by hand where it is missing.
find_program(FXEDIT_DPKG_SHLIBDEPS dpkg-shlibdeps)
mark_as_advanced(FXEDIT_DPKG_SHLIBDEPS)
if(FXEDIT_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1, libncursesw6, libtinfo6")
endif()
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
set(FXEDIT_DEB_NAME fxedit_${PROJECT_VERSION})

# ---- DOS: fxedit-VERSION-dos.zip -------------------------------------------------------
# FXEDIT.TXT, the DOS user's manual, is docs/manual.md without its Linux part, as pandoc
# writes plain text and iconv code page 437 (cmake/dos_manual.cmake); LICENSE.TXT is
# LICENSE in code page 437 and CR LF (cmake/dos_text.cmake). Without pandoc (Debian's
# pandoc; .ci/run installs it) neither the manual nor the zip is made.
find_program(FXEDIT_PANDOC pandoc)
find_program(FXEDIT_ICONV iconv)
mark_as_advanced(FXEDIT_PANDOC FXEDIT_ICONV)
set(FXEDIT_MANUAL ${PROJECT_SOURCE_DIR}/docs/manual.md)
set(FXEDIT_DOS_MANUAL_FILTER ${PROJECT_SOURCE_DIR}/docs/dos/fxedit-txt.lua)
set(FXEDIT_DOS_MANUAL_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/dos_manual.cmake)
set(FXEDIT_DOS_TEXT_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/dos_text.cmake)

if(TARGET fxedit_com AND TARGET fxsim_com AND TARGET fxset_com AND
   (NOT FXEDIT_PANDOC OR NOT FXEDIT_ICONV))
  fxedit_say_once(NO_PANDOC "pandoc or iconv not found: the DOS manual FXEDIT.TXT and the "
                  "DOS zip are not made (install pandoc)")
elseif(TARGET fxedit_com AND TARGET fxsim_com AND TARGET fxset_com)
  set(stage ${PROJECT_BINARY_DIR}/dos-zip)
  file(MAKE_DIRECTORY ${stage})
  set(FXEDIT_DOS_ZIP ${PROJECT_BINARY_DIR}/fxedit-${PROJECT_VERSION}-dos.zip)
  get_target_property(fxedit_com_file fxedit_com FXEDIT_DOS_COM)
  get_target_property(fxsim_com_file fxsim_com FXEDIT_DOS_COM)
  get_target_property(fxset_com_file fxset_com FXEDIT_DOS_COM)
  add_custom_command(OUTPUT ${stage}/FXEDIT.TXT
    COMMAND ${CMAKE_COMMAND} -DPANDOC=${FXEDIT_PANDOC} -DICONV=${FXEDIT_ICONV}
            -DMANUAL=${FXEDIT_MANUAL} -DFILTER=${FXEDIT_DOS_MANUAL_FILTER}
            -DVERSION=${PROJECT_VERSION} -DOUT=${stage}/FXEDIT.TXT -P ${FXEDIT_DOS_MANUAL_SCRIPT}
    DEPENDS ${FXEDIT_MANUAL} ${FXEDIT_DOS_MANUAL_FILTER} ${FXEDIT_DOS_MANUAL_SCRIPT}
            ${FXEDIT_DOS_TEXT_SCRIPT}
    COMMENT "DOS: FXEDIT.TXT from docs/manual.md"
    VERBATIM)
  # The licence, as DOS shows text.
  add_custom_command(OUTPUT ${stage}/LICENSE.TXT
    COMMAND ${CMAKE_COMMAND} -DICONV=${FXEDIT_ICONV} -DFROM=${FXEDIT_LICENSE}
            -DTO=${stage}/LICENSE.TXT -P ${FXEDIT_DOS_TEXT_SCRIPT}
    DEPENDS ${FXEDIT_LICENSE} ${FXEDIT_DOS_TEXT_SCRIPT}
    COMMENT "DOS: LICENSE.TXT from LICENSE"
    VERBATIM)
  add_custom_command(OUTPUT ${FXEDIT_DOS_ZIP}
    COMMAND ${CMAKE_COMMAND} -E copy ${fxedit_com_file} ${stage}/FXEDIT.COM
    COMMAND ${CMAKE_COMMAND} -E copy ${fxsim_com_file} ${stage}/FXSIM.COM
    COMMAND ${CMAKE_COMMAND} -E copy ${fxset_com_file} ${stage}/FXSET.COM
    COMMAND ${CMAKE_COMMAND} -E rm -f ${FXEDIT_DOS_ZIP}
    COMMAND ${CMAKE_COMMAND} -E tar cf ${FXEDIT_DOS_ZIP} --format=zip
            FXEDIT.COM FXSIM.COM FXSET.COM FXEDIT.TXT LICENSE.TXT
    WORKING_DIRECTORY ${stage}
    DEPENDS ${fxedit_com_file} ${fxsim_com_file} ${fxset_com_file} fxedit_com fxsim_com
            fxset_com ${stage}/FXEDIT.TXT ${stage}/LICENSE.TXT
    COMMENT "DOS: fxedit-${PROJECT_VERSION}-dos.zip"
    VERBATIM)
  add_custom_target(dos_zip ALL DEPENDS ${FXEDIT_DOS_ZIP})
  set_target_properties(dos_zip PROPERTIES FXEDIT_DOS_ZIP ${FXEDIT_DOS_ZIP}
                        FXEDIT_DOS_STAGE ${stage})
endif()

# ---- FreeDOS: FXEDIT.ZIP, the same files as a FreeDOS package --------------------------
# FreeDOS's package tools (FDNPKG, and FDINST under FDIMPLES) install a zip into the DOS
# directory's folders and remove it by the list of files they wrote: APPINFO\FXEDIT.LSM,
# the package's record, found under the zip's own name; the programs in BIN\; the manual
# and the licence in DOC\FXEDIT\. Names 8.3, Deflate or stored. They walk the zip from
# local header to local header, so each header must hold its entry's CRC and sizes:
# CMake's zip writer (the flat zip's) puts them after the data, where that walk stumbles;
# Info-ZIP's zip, FreeDOS's own packer, writes them into the header. Without zip (Debian's
# zip; .ci/run installs it) the package is not made.
find_program(FXEDIT_ZIP zip)
mark_as_advanced(FXEDIT_ZIP)
# Whoever publishes the package sets where; the project has no site of its own yet, and the
# record says so.
set(FXEDIT_PRIMARY_SITE "none yet: the project has no site of its own" CACHE STRING
    "The FreeDOS package record's Primary-site: where the release is published")
if(TARGET dos_zip AND FXEDIT_ZIP)
  # The release's date is the newest entry of the changelog (cmake/debian/changelog.in):
  # the record's Entered-date and every file's time in the zip, so that the same sources
  # give the same package.
  set(changelog ${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog})
  file(STRINGS ${changelog} trailer REGEX "^ -- " LIMIT_COUNT 1)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  if(NOT trailer MATCHES "  [A-Z][a-z][a-z], ([0-9][0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    message(FATAL_ERROR "${changelog}: its first entry ends with no date "
                        "(\" -- NAME <ADDRESS>  Sat, 02 Jan 2027 00:00:00 +0000\")")
  endif()
  set(day ${CMAKE_MATCH_1})
  set(year ${CMAKE_MATCH_3})
  list(FIND months ${CMAKE_MATCH_2} month)
  if(month LESS 0)
    message(FATAL_ERROR "${changelog}: '${CMAKE_MATCH_2}' in its first entry's date is no month")
  endif()
  math(EXPR month "${month} + 1" OUTPUT_FORMAT DECIMAL)
  if(month LESS 10)
    set(month 0${month})
  endif()
  set(FXEDIT_RELEASE_DATE ${year}-${month}-${day})
  # The record's fields: the one-line description the Debian package gives too, the
  # maintainer as author and maintainer, and the licence's name from LICENSE's first line.
  string(SUBSTRING "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}" 0 1 first)
  string(SUBSTRING "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}" 1 -1 rest)
  string(TOUPPER "${first}" first)
  set(lsm_description "${first}${rest}")
  string(REGEX MATCH "^[^\n]+" lsm_copying "${licence}")
  set(FXEDIT_FREEDOS_LSM ${PROJECT_BINARY_DIR}/freedos/FXEDIT.LSM)
  file(CONFIGURE OUTPUT ${FXEDIT_FREEDOS_LSM} NEWLINE_STYLE CRLF @ONLY CONTENT
"Begin3
Title:          ${PROJECT_NAME}
Version:        ${PROJECT_VERSION}
Entered-date:   ${FXEDIT_RELEASE_DATE}
Description:    ${lsm_description}
Keywords:       emu8000, effects, reverb, chorus, eq, sound, editor
Author:         ${FXEDIT_DEB_MAINTAINER}
Maintained-by:  ${FXEDIT_DEB_MAINTAINER}
Primary-site:   ${FXEDIT_PRIMARY_SITE}
Platforms:      DOS
Copying-policy: ${lsm_copying}
End
")
  set(pkg ${PROJECT_BINARY_DIR}/freedos/FXEDIT)
  file(MAKE_DIRECTORY ${pkg}/APPINFO ${pkg}/BIN ${pkg}/DOC/FXEDIT)
  set(FXEDIT_FREEDOS_ZIP ${PROJECT_BINARY_DIR}/FXEDIT.ZIP)
  set(files APPINFO/FXEDIT.LSM BIN/FXEDIT.COM BIN/FXSIM.COM BIN/FXSET.COM
            DOC/FXEDIT/FXEDIT.TXT DOC/FXEDIT/LICENSE.TXT)
  # zip: -9 the most compression, -Z deflate the method, -k MS-DOS names and attributes
  # (made on MS-DOS), -X no Unix times or owners, -D no folder entries (the tools make the
  # folders themselves); its times in UTC, the files' own times being the release date's.
  add_custom_command(OUTPUT ${FXEDIT_FREEDOS_ZIP}
    COMMAND ${CMAKE_COMMAND} -E copy ${FXEDIT_FREEDOS_LSM} ${pkg}/APPINFO/FXEDIT.LSM
    COMMAND ${CMAKE_COMMAND} -E copy ${fxedit_com_file} ${pkg}/BIN/FXEDIT.COM
    COMMAND ${CMAKE_COMMAND} -E copy ${fxsim_com_file} ${pkg}/BIN/FXSIM.COM
    COMMAND ${CMAKE_COMMAND} -E copy ${fxset_com_file} ${pkg}/BIN/FXSET.COM
    COMMAND ${CMAKE_COMMAND} -E copy ${stage}/FXEDIT.TXT ${stage}/LICENSE.TXT ${pkg}/DOC/FXEDIT
    COMMAND touch -d "${FXEDIT_RELEASE_DATE} 00:00:00 +0000" ${files}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${FXEDIT_FREEDOS_ZIP}
    COMMAND ${CMAKE_COMMAND} -E env TZ=UTC0
            ${FXEDIT_ZIP} -q -9 -Z deflate -k -X -D ${FXEDIT_FREEDOS_ZIP} ${files}
    WORKING_DIRECTORY ${pkg}
    DEPENDS ${FXEDIT_FREEDOS_LSM} ${fxedit_com_file} ${fxsim_com_file} ${fxset_com_file}
            fxedit_com fxsim_com fxset_com ${stage}/FXEDIT.TXT ${stage}/LICENSE.TXT
    COMMENT "FreeDOS: FXEDIT.ZIP"
    VERBATIM)
  add_custom_target(freedos_zip ALL DEPENDS ${FXEDIT_FREEDOS_ZIP})
  # FXEDIT.TXT and LICENSE.TXT are the DOS zip's rules: made there once, not here again.
  add_dependencies(freedos_zip dos_zip)
  set_target_properties(freedos_zip PROPERTIES FXEDIT_FREEDOS_ZIP ${FXEDIT_FREEDOS_ZIP})
endif()

# ---- The README's picture: docs/editor-screen.png ---------------------------------------
# fxsim headless runs docs/editor-screen.keys; its first snapshot, 80x50 cells, is drawn in
# the 16 colours of the PC with a console font from Debian's console-data package. The
# build draws it into the build tree; `--target update_editor_screen` copies it over the
# committed one, and a test checks the two are byte for byte the same.
# fxedit_screenshot is tools/screenshot's.
set(FXEDIT_CONSOLE_FONT /usr/share/consolefonts/default8x16.psf.gz CACHE FILEPATH
    "PC console font (PSF, may be gzipped) for the README's picture: Debian's console-data")
set(FXEDIT_EDITOR_SCREEN_KEYS ${PROJECT_SOURCE_DIR}/docs/editor-screen.keys)
set(FXEDIT_EDITOR_SCREEN_PNG ${PROJECT_SOURCE_DIR}/docs/editor-screen.png)
set(FXEDIT_EDITOR_SCREEN_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/editor_screen.cmake)
if(EXISTS ${FXEDIT_CONSOLE_FONT} AND TARGET fxedit_screenshot)
  set(drawn ${PROJECT_BINARY_DIR}/docs/editor-screen.png)
  add_custom_command(OUTPUT ${drawn}
    COMMAND ${CMAKE_COMMAND} -DFXSIM=$<TARGET_FILE:fxsim>
            -DRENDER=$<TARGET_FILE:fxedit_screenshot> -DFONT=${FXEDIT_CONSOLE_FONT}
            -DKEYS=${FXEDIT_EDITOR_SCREEN_KEYS} -DOUT=${drawn} -P ${FXEDIT_EDITOR_SCREEN_SCRIPT}
    DEPENDS fxsim fxedit_screenshot ${FXEDIT_EDITOR_SCREEN_KEYS} ${FXEDIT_CONSOLE_FONT}
            ${FXEDIT_EDITOR_SCREEN_SCRIPT}
    COMMENT "The README's picture of the editor screen"
    VERBATIM)
  add_custom_target(editor_screen ALL DEPENDS ${drawn})
  add_custom_target(update_editor_screen
    COMMAND ${CMAKE_COMMAND} -E copy ${drawn} ${FXEDIT_EDITOR_SCREEN_PNG}
    DEPENDS ${drawn}
    COMMENT "docs/editor-screen.png from the build's drawing"
    VERBATIM)
elseif(NOT EXISTS ${FXEDIT_CONSOLE_FONT})
  fxedit_say_once(NO_CONSOLE_FONT "${FXEDIT_CONSOLE_FONT} not found: the README's picture "
                  "is not drawn (install console-data)")
endif()
