# Run by the installation (cmake --install, cpack): the manual pages made for the prefix
# they are installed under, so that the documents they name are where this installation
# puts them. Given FXEDIT_MAN_PAGES, FXEDIT_MAN_SOURCE_DIR, FXEDIT_MAN_OUTPUT_DIR,
# FXEDIT_INSTALL_DOCDIR (relative to the prefix, or absolute), FXEDIT_GZIP (empty: the
# pages stay uncompressed) and PROJECT_VERSION; the prefix is the installation's
# CMAKE_INSTALL_PREFIX.
if(IS_ABSOLUTE "${FXEDIT_INSTALL_DOCDIR}")
  set(FXEDIT_DOCDIR "${FXEDIT_INSTALL_DOCDIR}")
else()
  set(FXEDIT_DOCDIR "${CMAKE_INSTALL_PREFIX}/${FXEDIT_INSTALL_DOCDIR}")
endif()
foreach(page IN LISTS FXEDIT_MAN_PAGES)
  set(made ${FXEDIT_MAN_OUTPUT_DIR}/${page})
  configure_file(${FXEDIT_MAN_SOURCE_DIR}/${page}.in ${made} @ONLY)
  if(FXEDIT_GZIP)
    # gzip -9n, as Debian installs pages: the most compression, no name or time stamp.
    execute_process(COMMAND ${FXEDIT_GZIP} -9n -c ${made} OUTPUT_FILE ${made}.gz
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      file(REMOVE ${made}.gz)
      message(FATAL_ERROR "gzip -9n failed on ${made}")
    endif()
  endif()
endforeach()
