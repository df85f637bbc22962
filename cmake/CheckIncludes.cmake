# cmake -DRULE=<rule> (-DDIR=<folder> | -DFILES=<file>|<file>...) [-DSTAMP=<file>] -P CheckIncludes.cmake
# The layering rules that the build holds folders to, one rule a row of the table below.
# Every quoted or bracketed include of every .h and .cpp directly in DIR (or of the FILES,
# separated by |) is checked against RULE; anything the rule refuses fails with the file
# and line that reach out.
# A rule either lists what its folder may include (ALLOWED: anything else is refused) or
# what it must not (REFUSED), each pattern with what it stands for in the message.

# dsp: dsp/ stands on nothing but itself and the C++ standard library: a file of dsp/
# ("dsp/Name.h"), a standard header (<cmath>, no folder, no extension), or the
# compiler's SSE2 intrinsics (<emmintrin.h>, part of the x86-64 baseline, for the
# two-channel filters). A kit, platform or library header, or a path that climbs out,
# is refused.
set(dsp_ALLOWED
  "^\"dsp/[A-Za-z0-9_]+\\.h\"$"
  "^<[a-z_]+>$"
  "^<emmintrin\\.h>$")
set(dsp_OUTSIDE "outside dsp/ and the standard library")

# editor: the editor kit (kit/igraphics/) and the panel's controls (editor/) draw into
# memory and take their input as calls, so that they build, run and are tested without
# an X server and without the plug-in: no X11 or GL header, nothing of platform/ (the
# window and the platform hooks reach them only through the kit's declarations), and
# not the plug-in class.
set(editor_REFUSED
  "^[<\"]X11/"                        "an X11 header"
  "^[<\"]xcb/"                        "an XCB header"
  "^[<\"](GL|GLES[0-9]*|EGL)/"        "a GL header"
  "^[<\"](\\.\\./)*platform/"         "a platform/ header"
  "^\"(\\.\\./)*plugin/quorvel\\.h\"$" "the plug-in class")

# platform-hooks: the platform's definitions of the kit's hooks (paths, timer, fonts, the
# desktop opener) serve an editor that has no window yet, and tools that never open one:
# no X11 or GL header; those belong to the window's files.
set(platform-hooks_REFUSED
  "^[<\"]X11/"                        "an X11 header"
  "^[<\"]xcb/"                        "an XCB header"
  "^[<\"](GL|GLES[0-9]*|EGL)/"        "a GL header")

if(NOT DEFINED ${RULE}_ALLOWED AND NOT DEFINED ${RULE}_REFUSED)
  message(FATAL_ERROR "CheckIncludes.cmake: no rule named '${RULE}'")
endif()

if(DEFINED FILES)
  string(REPLACE "|" ";" files "${FILES}")
else()
  file(GLOB files ${DIR}/*.h ${DIR}/*.cpp)
endif()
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
    if(DEFINED ${RULE}_ALLOWED)
      set(allowed FALSE)
      foreach(pattern IN LISTS ${RULE}_ALLOWED)
        if(target MATCHES "${pattern}")
          set(allowed TRUE)
        endif()
      endforeach()
      if(NOT allowed)
        string(APPEND violations "${file}:${number}: includes ${target}, ${${RULE}_OUTSIDE}\n")
      endif()
    else()
      set(refused ${${RULE}_REFUSED})
      while(refused)
        list(POP_FRONT refused pattern what)
        if(target MATCHES "${pattern}")
          string(APPEND violations "${file}:${number}: includes ${target}, ${what}\n")
          break()
        endif()
      endwhile()
    endif()
  endforeach()
endforeach()
if(violations)
  # Printed unwrapped so that editors can jump to each line.
  message(NOTICE "${violations}")
  message(FATAL_ERROR "includes that the layering rule '${RULE}' refuses (cmake/CheckIncludes.cmake)")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
