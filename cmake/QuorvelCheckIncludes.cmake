# quorvel_check_includes(<target> <rule> [FILES files...])
# Holds every .h and .cpp of the calling folder (or the files given) to <rule> of
# cmake/CheckIncludes.cmake: the check runs before <target> builds and again whenever one
# of the files changes, and an include the rule refuses fails the build with its file and
# line.
function(quorvel_check_includes target rule)
  cmake_parse_arguments(ARG "" "" "FILES" ${ARGN})
  set(script ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}-includes-checked)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARG_FILES)
    list(TRANSFORM ARG_FILES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    set(files ${ARG_FILES})
    list(JOIN files "|" joined)
    set(what -DFILES=${joined})
    set(comment "Checking the includes of ${target}'s files against the layering rule '${rule}'")
  else()
    file(GLOB files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    set(what -DDIR=${CMAKE_CURRENT_SOURCE_DIR})
    set(comment "Checking the includes of ${folder}/ against the layering rule '${rule}'")
  endif()
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DRULE=${rule} ${what} -DSTAMP=${stamp} -P ${script}
    DEPENDS ${files} ${script}
    COMMENT "${comment}"
    VERBATIM)
  add_custom_target(${target}_includes DEPENDS ${stamp})
  add_dependencies(${target} ${target}_includes)
endfunction()
