# What the configure step tells about the build it sets up.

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

# fxedit_say_tools(<name> <found> <what it enables> ...): one status line, at every
# configure, naming each optional tool found and each missing with what it enables, so
# that what a build holds can be read at a glance:
#   -- Optional tools found: DOSBox (the DOS programs in DOSBox), ...; missing: none
function(fxedit_say_tools)
  set(found "")
  set(missing "")
  while(ARGN)
    list(POP_FRONT ARGN name here what)
    if(here)
      list(APPEND found "${name} (${what})")
    else()
      list(APPEND missing "${name} (${what})")
    endif()
  endwhile()
  foreach(list found missing)
    if(${list})
      list(JOIN ${list} ", " ${list})
    else()
      set(${list} "none")
    endif()
  endforeach()
  message(STATUS "Optional tools found: ${found}; missing: ${missing}")
endfunction()
