# quorvel_include_root(<var> <folder>)
# An include folder that holds nothing but <folder> of the source tree, under its own
# name, so that "dsp/Filters.h" or "clap/clap.h" resolve and nothing beside them does.
# A target given this folder in place of the repository root cannot reach its
# neighbours by accident. Sets <var> to the include folder.
function(quorvel_include_root var folder)
  get_filename_component(name ${folder} NAME)
  set(root ${CMAKE_BINARY_DIR}/include-roots/${name})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${folder} ${root}/${name} SYMBOLIC)
  set(${var} ${root} PARENT_SCOPE)
endfunction()
