# Makes a text file as DOS shows it: code page 437 and CR LF line ends, from UTF-8 text
# with LF line ends (LICENSE.TXT from LICENSE; dos_manual.cmake's last step).
#   cmake -DICONV=... -DFROM=... -DTO=... [-DSOURCE=...] -P dos_text.cmake
# SOURCE is the file a refusal names (the one to mend), FROM by default.
foreach(var ICONV FROM TO)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "dos_text.cmake needs -D${var}=...")
  endif()
endforeach()
if(NOT DEFINED SOURCE)
  set(SOURCE ${FROM})
endif()

file(READ ${FROM} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
set(crlf ${TO}.crlf)
file(WRITE ${crlf} "${text}")

# Without //TRANSLIT: a character code page 437 lacks stops the build here, where it can
# be mended in the source, instead of turning into a question mark.
execute_process(COMMAND ${ICONV} -f UTF-8 -t CP437 ${crlf} OUTPUT_FILE ${TO}
                RESULT_VARIABLE status)
file(REMOVE ${crlf})
if(NOT status EQUAL 0)
  file(REMOVE ${TO})
  message(FATAL_ERROR "iconv: ${SOURCE} holds a character code page 437 lacks")
endif()
