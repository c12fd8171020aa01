# Every subcommand answers --help with its usage line and help text on
# standard output and exit code 0, wherever --help stands; the help lists the
# loading options, and that of each command of FORMAT_COMMANDS --format and
# --out-dir with the three formats.
#   -DCLI=...  -DCOMMANDS=a|b|c  -DFORMAT_COMMANDS=a|b

# Fails unless the help text `out` holds every option given, each between
# `before` and `after`.
function(expect_in_help before after)
  foreach(option IN LISTS ARGN)
    string(FIND "${out}" "${before}${option}${after}" at)
    if(at LESS 0)
      message(FATAL_ERROR "${args}: the help does not list ${option}:\n${out}")
    endif()
  endforeach()
endfunction()

string(REPLACE "|" ";" commands "${COMMANDS}")
string(REPLACE "|" ";" formatCommands "${FORMAT_COMMANDS}")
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
    expect_in_help("\n  " " " "--sep comma|semicolon|tab|blank" "--decimal point|comma" "--no-header" "--skip-missing")
    list(FIND formatCommands "${command}" takesFormat)
    if(takesFormat GREATER_EQUAL 0)
      expect_in_help("" "" "--format F      text (" "--out-dir DIR   with csv" "json (" "csv (")
    endif()
  endforeach()
endforeach()
