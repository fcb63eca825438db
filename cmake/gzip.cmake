# fxedit_gzip(<file>): <file>.gz beside <file> by FXEDIT_GZIP -9n, as Debian installs
# pages (the most compression, no name or time stamp), made again whenever <file> is
# newer. For the configure and for the installation's own pages alike.
function(fxedit_gzip file)
  if(NOT EXISTS ${file}.gz OR ${file} IS_NEWER_THAN ${file}.gz)
    execute_process(COMMAND ${FXEDIT_GZIP} -9n -c ${file} OUTPUT_FILE ${file}.gz
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      file(REMOVE ${file}.gz)
      message(FATAL_ERROR "gzip -9n failed on ${file}")
    endif()
  endif()
endfunction()
