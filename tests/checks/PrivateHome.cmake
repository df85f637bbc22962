# Checks that every test of the build runs through the private-home launcher, and that
# the launcher gives a program an empty home of its own, keeps its exit status and
# removes the folder afterwards.
# cmake -DCTEST=<ctest> -DBUILD_DIR=<build folder> -DLAUNCHER=<launcher> -P PrivateHome.cmake
cmake_minimum_required(VERSION 3.22)

# The launcher on its own.
execute_process(
  COMMAND ${LAUNCHER} sh -c "echo \"$HOME|$XDG_CONFIG_HOME|$(ls -A \"$HOME\")\"; touch \"$HOME/left\"; exit 3"
  OUTPUT_VARIABLE seen OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
string(REPLACE "|" ";" seen "${seen}")
list(GET seen 0 home)
list(GET seen 1 config)
list(LENGTH seen fields)
if(NOT status EQUAL 3)
  message(FATAL_ERROR "the launcher returned ${status}, not the program's 3")
endif()
if(NOT fields EQUAL 3 OR home STREQUAL "$ENV{HOME}" OR NOT config STREQUAL "${home}/.config")
  message(FATAL_ERROR "the program saw HOME, XDG_CONFIG_HOME and the home's files as: ${seen}")
endif()
if(EXISTS "${home}")
  message(FATAL_ERROR "the launcher left ${home} behind")
endif()

# Every test CTest knows in this build, the programs' discovered tests among them.
execute_process(COMMAND ${CTEST} --test-dir ${BUILD_DIR} --show-only=json-v1 OUTPUT_VARIABLE json
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ctest --show-only failed: ${status}")
endif()
string(JSON count LENGTH "${json}" tests)
set(outside "")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON name GET "${json}" tests ${i} name)
  string(JSON first ERROR_VARIABLE missing GET "${json}" tests ${i} command 0)
  if(missing OR NOT first STREQUAL LAUNCHER)
    list(APPEND outside "${name}")
  endif()
endforeach()
if(outside)
  list(JOIN outside "\n  " outside)
  message(FATAL_ERROR "tests that do not run through ${LAUNCHER}:\n  ${outside}")
endif()
message(STATUS "all ${count} tests run in a private home")
