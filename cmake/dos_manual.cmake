# Makes FXEDIT.TXT, the manual in the DOS zip, from the user's manual: pandoc writes it
# as plain text through docs/dos/fxedit-txt.lua, and dos_text.cmake gives it code page
# 437 and CR LF, as DOS shows text.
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
file(WRITE ${plain} "${text}")

# Code page 437 and CR LF.
set(FROM ${plain})
set(TO ${OUT})
set(SOURCE ${MANUAL})
include(${CMAKE_CURRENT_LIST_DIR}/dos_text.cmake)
file(REMOVE ${plain})
