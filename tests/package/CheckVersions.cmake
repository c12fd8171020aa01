# Both programs print the project's version, without a display.
#   cmake -DTARVO=... -DTARVO_CLI=... -DVERSION=... -P CheckVersions.cmake
foreach(program "tarvo:${TARVO}" "tarvo-cli:${TARVO_CLI}")
  string(REPLACE ":" ";" parts "${program}")
  list(GET parts 0 name)
  list(GET parts 1 path)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                          --unset=QT_QPA_PLATFORM ${path} --version
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL "${name} ${VERSION}\n")
    message(FATAL_ERROR "${name} --version gave '${out}' (exit ${rc}, ${err}); expected '${name} ${VERSION}'")
  endif()
endforeach()
