# Writes the sections of the tarvo-cli manual page that help2man cannot take
# from --help: the synopsis (the program's list of commands) and the help of
# every command it lists, as the program prints it.
#   cmake -DTARVO_CLI=path/to/tarvo-cli -DOUT=commands.h2m -P CliManCommands.cmake

execute_process(COMMAND "${TARVO_CLI}" --help OUTPUT_VARIABLE usage RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "tarvo-cli --help failed (${rc})")
endif()

# roff reads a line that starts with a dot or an apostrophe as a request,
# and a backslash as an escape.
function(roff_lines text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The synopsis is the program's list of commands, one a line, with the
# indented lines that continue a command's options.
string(REGEX MATCHALL "\n  tarvo-cli [^\n]*(\n   +[^\n]*)*" synopsis "${usage}")
set(text "[SYNOPSIS]\n.nf\n")
foreach(line IN LISTS synopsis)
  string(REGEX REPLACE "^\n  " "" line "${line}")
  string(REGEX REPLACE "\n  " "\n" line "${line}")
  roff_lines("${line}" line)
  string(APPEND text "${line}\n")
endforeach()
string(APPEND text "tarvo-cli --help | --version\n")
string(APPEND text ".fi\n[=DESCRIPTION]\n"
  "tarvo-cli runs the commands of the desktop program Tarvo on a data file "
  "(a text or delimited file, a dBase table, or a sheet of an .xlsx or .ods workbook): "
  "it writes the reports they record in the Results window to standard output, "
  "byte for byte, and the graphs to picture files. "
  "Each command is described below as\n.B tarvo-cli COMMAND --help\nprints it.\n"
  "[EXIT STATUS]\n"
  "0 done; 1 a message ended the command, or what it wrote did not reach "
  "standard output whole; 2 a usage error; 141 the reader of standard output "
  "stopped early (as for any filter ended by a closed pipe).\n"
  "[SEE ALSO]\n.BR tarvo (1)\n")

set(section "${text}[COMMANDS]\n")
string(REGEX MATCHALL "\n  tarvo-cli ([a-z]+)" lines "${usage}")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "\n  tarvo-cli " "" name "${line}")
  execute_process(COMMAND "${TARVO_CLI}" ${name} --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "tarvo-cli ${name} --help failed (${rc})")
  endif()
  roff_lines("${help}" help)
  string(APPEND section ".SS ${name}\n.nf\n${help}.fi\n")
endforeach()
if(NOT lines)
  message(FATAL_ERROR "tarvo-cli --help lists no commands")
endif()
file(WRITE "${OUT}" "${section}")
