# Every subcommand answers --help with its usage line and help text on
# standard output and exit code 0, wherever --help stands.
#   -DCLI=...  -DCOMMANDS=a|b|c
string(REPLACE "|" ";" commands "${COMMANDS}")
foreach(command IN LISTS commands)
  foreach(position first last)
    if(position STREQUAL "first")
      set(args ${command} --help)
    else()
      set(args ${command} some-file.txt --help)
    endif()
    execute_process(COMMAND "${CLI}" ${args} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE code)
    if(NOT code EQUAL 0 OR NOT out MATCHES "^usage: tarvo-cli ${command} " OR NOT err STREQUAL "")
      message(FATAL_ERROR "${args}: exit code ${code}\nstdout:\n${out}\nstderr:\n${err}")
    endif()
  endforeach()
endforeach()
