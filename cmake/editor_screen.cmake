# Draws the README's picture of the editor screen: fxsim runs the key script KEYS
# headless, and RENDER draws the first snapshot with FONT into OUT.
#   cmake -DFXSIM=... -DRENDER=... -DFONT=...psf[.gz] -DKEYS=... -DOUT=....png -P editor_screen.cmake
foreach(var FXSIM RENDER FONT KEYS OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "editor_screen.cmake needs -D${var}=...")
  endif()
endforeach()

get_filename_component(out_dir ${OUT} DIRECTORY)
file(MAKE_DIRECTORY ${out_dir})
set(snapshot ${OUT}.screen)
execute_process(COMMAND ${FXSIM} --keys ${KEYS} --screen ${snapshot}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "fxsim --keys ${KEYS} ended with ${status}")
endif()

# A gzipped font (as Debian ships them) is unpacked beside the picture first.
set(font ${FONT})
if(FONT MATCHES "\\.gz$")
  set(font ${OUT}.psf)
  execute_process(COMMAND gzip -dc ${FONT} OUTPUT_FILE ${font} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip -dc ${FONT} ended with ${status}")
  endif()
endif()

execute_process(COMMAND ${RENDER} ${font} ${snapshot} ${OUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${RENDER} ended with ${status}")
endif()
file(REMOVE ${snapshot})
if(NOT font STREQUAL FONT)
  file(REMOVE ${font})
endif()
