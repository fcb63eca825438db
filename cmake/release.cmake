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
foreach(page IN LISTS FXEDIT_MAN_PAGES)
  configure_file(${PROJECT_SOURCE_DIR}/docs/man/${page}.in ${FXEDIT_MAN_DIR}/${page} @ONLY)
  install(FILES ${FXEDIT_MAN_DIR}/${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
install(TARGETS fxsim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET fxedit)
  install(TARGETS fxedit fxset RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# The README with its picture beside it, where the README's link looks for it, and the
# manuals it links to.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/manual.md ${PROJECT_SOURCE_DIR}/docs/reference.md
              ${PROJECT_SOURCE_DIR}/docs/developer.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(FILES ${PROJECT_SOURCE_DIR}/docs/editor-screen.png
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

# ---- Linux: the Debian package (cmake --build BUILD --target package) --------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fxedit)
set(CPACK_PACKAGE_VENDOR "The fxedit developers")
set(CPACK_PACKAGE_CONTACT "The fxedit developers")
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
# writes plain text and iconv code page 437 (cmake/dos_manual.cmake). Without pandoc
# (Debian's pandoc; .ci/run installs it) neither the manual nor the zip is made.
find_program(FXEDIT_PANDOC pandoc)
find_program(FXEDIT_ICONV iconv)
mark_as_advanced(FXEDIT_PANDOC FXEDIT_ICONV)
set(FXEDIT_MANUAL ${PROJECT_SOURCE_DIR}/docs/manual.md)
set(FXEDIT_DOS_MANUAL_FILTER ${PROJECT_SOURCE_DIR}/docs/dos/fxedit-txt.lua)
set(FXEDIT_DOS_MANUAL_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/dos_manual.cmake)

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
    COMMENT "DOS: FXEDIT.TXT from docs/manual.md"
    VERBATIM)
  add_custom_command(OUTPUT ${FXEDIT_DOS_ZIP}
    COMMAND ${CMAKE_COMMAND} -E copy ${fxedit_com_file} ${stage}/FXEDIT.COM
    COMMAND ${CMAKE_COMMAND} -E copy ${fxsim_com_file} ${stage}/FXSIM.COM
    COMMAND ${CMAKE_COMMAND} -E copy ${fxset_com_file} ${stage}/FXSET.COM
    COMMAND ${CMAKE_COMMAND} -E rm -f ${FXEDIT_DOS_ZIP}
    COMMAND ${CMAKE_COMMAND} -E tar cf ${FXEDIT_DOS_ZIP} --format=zip
            FXEDIT.COM FXSIM.COM FXSET.COM FXEDIT.TXT
    WORKING_DIRECTORY ${stage}
    DEPENDS ${fxedit_com_file} ${fxsim_com_file} ${fxset_com_file} fxedit_com fxsim_com
            fxset_com ${stage}/FXEDIT.TXT
    COMMENT "DOS: fxedit-${PROJECT_VERSION}-dos.zip"
    VERBATIM)
  add_custom_target(dos_zip ALL DEPENDS ${FXEDIT_DOS_ZIP})
  set_target_properties(dos_zip PROPERTIES FXEDIT_DOS_ZIP ${FXEDIT_DOS_ZIP})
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
