# Runs tarvo-cli once and compares what it printed, byte for byte, with the
# golden files. Arguments are joined with "|" (models hold blanks).
#   -DCLI=...  -DARGS=a|b|c  -DWORKDIR=...  -DOUTDIR=...  -DCASE=name
#   -DGOLDEN_OUT=file  [-DGOLDEN_ERR=file]  -DEXPECTED_CODE=n
# With the environment variable TARVO_UPDATE_GOLDEN set, the golden files
# are rewritten from this run instead (review the diff before committing).
string(REPLACE "|" ";" args "${ARGS}")
set(out "${OUTDIR}/${CASE}.out")
set(err "${OUTDIR}/${CASE}.err")
file(MAKE_DIRECTORY "${OUTDIR}")
execute_process(COMMAND "${CLI}" ${args}
  WORKING_DIRECTORY "${WORKDIR}"
  OUTPUT_FILE "${out}" ERROR_FILE "${err}"
  RESULT_VARIABLE code)

if(DEFINED ENV{TARVO_UPDATE_GOLDEN})
  file(COPY_FILE "${out}" "${GOLDEN_OUT}")
  if(GOLDEN_ERR)
    file(COPY_FILE "${err}" "${GOLDEN_ERR}")
  endif()
endif()

set(failed "")
if(NOT code STREQUAL "${EXPECTED_CODE}")
  file(READ "${err}" errText)
  string(APPEND failed "exit code ${code}, expected ${EXPECTED_CODE}\nstderr:\n${errText}\n")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${out}" "${GOLDEN_OUT}" RESULT_VARIABLE same)
if(NOT same EQUAL 0)
  execute_process(COMMAND diff -u --text "${GOLDEN_OUT}" "${out}" OUTPUT_VARIABLE d)
  string(APPEND failed "standard output differs from ${GOLDEN_OUT}:\n${d}\n")
endif()
if(GOLDEN_ERR)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${err}" "${GOLDEN_ERR}" RESULT_VARIABLE same)
  if(NOT same EQUAL 0)
    execute_process(COMMAND diff -u --text "${GOLDEN_ERR}" "${err}" OUTPUT_VARIABLE d)
    string(APPEND failed "standard error differs from ${GOLDEN_ERR}:\n${d}\n")
  endif()
endif()
if(failed)
  message(FATAL_ERROR "${CASE}: ${failed}")
endif()
