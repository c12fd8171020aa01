# The layers' rules that must always hold: each row is a folder of src/ and
# the folders whose headers it must never include. Fails naming every file
# and include that breaks one.
#   cmake -DSOURCE_DIR=... -P LayerRules.cmake
set(rules
  "app:stats,nonlinear"      # the GUI asks the session; statistics live once
  "cli:stats,nonlinear"      # the CLI asks the session
  "report:app"               # formats never reach up to windows
  "stats:report"             # figures never format themselves
  "numeric:data")            # the numerics know no files
set(broken "")
foreach(rule ${rules})
  string(REPLACE ":" ";" parts "${rule}")
  list(GET parts 0 folder)
  list(GET parts 1 forbidden)
  string(REPLACE "," ";" forbidden "${forbidden}")
  file(GLOB_RECURSE sources "${SOURCE_DIR}/src/${folder}/*.h" "${SOURCE_DIR}/src/${folder}/*.cpp")
  foreach(source ${sources})
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${includes})
      foreach(below ${forbidden})
        if(line MATCHES "\"${below}/")
          file(RELATIVE_PATH shown "${SOURCE_DIR}" "${source}")
          string(APPEND broken "  ${shown}: ${line}\n")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()
if(broken)
  message(FATAL_ERROR "includes across the layers' rules:\n${broken}")
endif()
