# cmake -DDIR=<folder> [-DSTAMP=<file>] -P CheckIncludes.cmake
# dsp/ stands on nothing but itself and the C++ standard library: every quoted include
# of its files names a file of dsp/ ("dsp/Name.h"), every bracketed one a standard
# header (<cmath>, no folder, no extension), or the compiler's SSE2 intrinsics
# (<emmintrin.h>, part of the x86-64 baseline, for the two-channel filters). Anything
# else, a kit, platform or library header or a path that climbs out, fails with the
# file and line that reach out.
file(GLOB files ${DIR}/*.h ${DIR}/*.cpp)
set(violations "")
foreach(file IN LISTS files)
  file(STRINGS ${file} lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([\"<][^\">]*[\">])")
      continue()
    endif()
    set(target ${CMAKE_MATCH_1})
    if(target MATCHES "^\"dsp/[A-Za-z0-9_]+\\.h\"$" OR target MATCHES "^<[a-z_]+>$" OR target STREQUAL "<emmintrin.h>")
      continue()
    endif()
    string(APPEND violations "${file}:${number}: includes ${target}, outside dsp/ and the standard library\n")
  endforeach()
endforeach()
if(violations)
  # Printed unwrapped so that editors can jump to each line.
  message(NOTICE "${violations}")
  message(FATAL_ERROR "dsp/ includes nothing outside itself")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
