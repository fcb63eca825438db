# fxedit_say_once(<key> <message>...): a status message printed at the first configure
# of a build directory only, so that re-running cmake does not repeat what is missing.
# <key> names the message in the cache (FXEDIT_SAID_<key>).
function(fxedit_say_once key)
  if(NOT FXEDIT_SAID_${key})
    string(CONCAT text ${ARGN})
    message(STATUS "${text}")
    set(FXEDIT_SAID_${key} ON CACHE INTERNAL "")
  endif()
endfunction()
