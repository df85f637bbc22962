# quorvel_include_root(<var> <folder> [<path>])
# An include folder that holds nothing but <folder> of the source tree, under its own
# name or under the relative <path> given (as platform/linux), so that "dsp/Filters.h",
# "clap/clap.h" or "platform/linux/IPlugPathsLinux.h" resolve and nothing beside them
# does. A target given this folder in place of the repository root cannot reach its
# neighbours by accident. Sets <var> to the include folder.
function(quorvel_include_root var folder)
  if(ARGC GREATER 2)
    set(path ${ARGV2})
  else()
    get_filename_component(path ${folder} NAME)
  endif()
  string(MAKE_C_IDENTIFIER ${path} name)
  set(root ${CMAKE_BINARY_DIR}/include-roots/${name})
  get_filename_component(parent ${root}/${path} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${folder} ${root}/${path} SYMBOLIC)
  set(${var} ${root} PARENT_SCOPE)
endfunction()
