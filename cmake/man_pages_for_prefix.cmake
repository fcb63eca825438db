# Run by the installation (cmake --install, cpack): the manual pages made for the prefix
# they are installed under, so that the documents they name are where this installation
# puts them. Given FXEDIT_MAN_PAGES, FXEDIT_MAN_SOURCE_DIR, FXEDIT_MAN_OUTPUT_DIR,
# FXEDIT_INSTALL_DOCDIR (relative to the prefix, or absolute), FXEDIT_GZIP (empty: the
# pages stay uncompressed) and PROJECT_VERSION; the prefix is the installation's
# CMAKE_INSTALL_PREFIX; fxedit_gzip (cmake/gzip.cmake) included before.
if(IS_ABSOLUTE "${FXEDIT_INSTALL_DOCDIR}")
  set(FXEDIT_DOCDIR "${FXEDIT_INSTALL_DOCDIR}")
else()
  set(FXEDIT_DOCDIR "${CMAKE_INSTALL_PREFIX}/${FXEDIT_INSTALL_DOCDIR}")
endif()
foreach(page IN LISTS FXEDIT_MAN_PAGES)
  set(made ${FXEDIT_MAN_OUTPUT_DIR}/${page})
  configure_file(${FXEDIT_MAN_SOURCE_DIR}/${page}.in ${made} @ONLY)
  if(FXEDIT_GZIP)
    fxedit_gzip(${made})
  endif()
endforeach()
