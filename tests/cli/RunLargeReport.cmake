# The Results window takes at most 52000 bytes; tarvo-cli writes a larger
# report whole and asks nothing. A data file of 4000 rows gives an INPUT
# DATA report of 60035 bytes.
#   -DCLI=...  -DOUTDIR=...
file(MAKE_DIRECTORY "${OUTDIR}")
set(data "${OUTDIR}/large.txt")
set(text "X Y\r\n")
foreach(i RANGE 1 4000)
  string(APPEND text "${i} 12345.5\r\n")
endforeach()
file(WRITE "${data}" "${text}")
execute_process(COMMAND "${CLI}" data "${data}"
  OUTPUT_FILE "${OUTDIR}/large.out" ERROR_VARIABLE err RESULT_VARIABLE code)
file(SIZE "${OUTDIR}/large.out" size)
if(NOT code EQUAL 0 OR NOT err STREQUAL "" OR size LESS_EQUAL 52000)
  message(FATAL_ERROR "exit code ${code}, ${size} bytes, stderr: ${err}")
endif()
# The title (18 bytes), the names line "X     Y        " (17) and 4000 rows
# of "%-6.6g" and "12345.5" (15 each).
if(NOT size EQUAL 60035)
  message(FATAL_ERROR "${size} bytes, expected 60035")
endif()
