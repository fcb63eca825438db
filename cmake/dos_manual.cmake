# Makes FXEDIT.TXT, the manual in the DOS zip, from the user's manual: pandoc writes it
# as plain text through docs/dos/fxedit-txt.lua, and iconv gives it code page 437 and
# CR LF, as DOS shows text.
#   cmake -DPANDOC=... -DICONV=... -DMANUAL=docs/manual.md -DFILTER=...lua -DVERSION=...
#         -DOUT=.../FXEDIT.TXT -P dos_manual.cmake
foreach(var PANDOC ICONV MANUAL FILTER VERSION OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "dos_manual.cmake needs -D${var}=...")
  endif()
endforeach()

# pandoc indents a table by two columns past its --columns width: 77 keeps every line
# within DOS's 79 (the 80th would wrap on an 80-column screen).
set(plain ${OUT}.utf8)
execute_process(
  COMMAND ${PANDOC} --from=markdown-smart --to=plain --columns=77 --eol=lf
          --metadata=version:${VERSION} --lua-filter=${FILTER} --output=${plain} ${MANUAL}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "pandoc ended with ${status} on ${MANUAL}")
endif()

# A table's empty last cell leaves blanks at the end of its row.
file(READ ${plain} text)
string(REGEX REPLACE " +\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${plain} "${text}")

# Without //TRANSLIT: a character code page 437 lacks stops the build here, where it
# can be mended in the manual, instead of turning into a question mark.
execute_process(COMMAND ${ICONV} -f UTF-8 -t CP437 ${plain} OUTPUT_FILE ${OUT}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUT})
  message(FATAL_ERROR "iconv: ${MANUAL} holds a character code page 437 lacks")
endif()
file(REMOVE ${plain})
