# Fails unless the dynamic symbol table defines exactly the engine's 22 C entry points.
set(expected
  ADDDETECTOR ADDGEOMETRY ADDMATERIAL ADDSOURCE ADDSUBSTANCE BEGINSESSION ENDSESSION FREEGAMMARUN
  GETDEVICESPECTRUM GETGAMMAFIELD GETGAMMASPECTRUMCOUNT GETTRAJECTORY GETTRAJECTORYSTATE
  GETTRUESPECTRUM INITGAMMARUN RUNGAMMA SETDETECTORRESOLUTION SETGLOBALVALUES SETSOLUTIONVALUES
  SETSOURCEDIRECTION SETUTILSUBROUTINES SUPPORTPARALLEL)
execute_process(COMMAND "${NM}" -D --defined-only "${LIBRARY}"
  OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${out}")
set(found)
foreach(line ${lines})
  if(line MATCHES "^[0-9a-fA-F]* +([A-Za-z]) +([^ ]+)$")
    set(type "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_2}")
    # Absolute markers of the link (version nodes) are not entry points.
    if(NOT type STREQUAL "A")
      list(APPEND found "${name}")
    endif()
  endif()
endforeach()
list(SORT found)
list(SORT expected)
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "exported symbols differ.\n expected: ${expected}\n found: ${found}")
endif()
foreach(name ${expected})
  if(NOT out MATCHES " T ${name}\n")
    message(FATAL_ERROR "${name} is not a function in the text section")
  endif()
endforeach()
message(STATUS "22 exports, nothing else")
