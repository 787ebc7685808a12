# The module's compiled help: HTML pages, a table of contents, an index and a
# help project (.hhp) in one source folder, compiled by chmcmd (Debian
# package fp-utils) into a .chm.
#
# cb_add_help(TARGET PROJECT OUTPUT)
#   PROJECT is the .hhp, whose "Compiled file" is its own name with .chm;
#   every file of its folder is a source. The folder is copied to the binary
#   dir and compiled there, so the sources stay clean; OUTPUT is the .chm.

find_program(CB_CHMCMD NAMES chmcmd)
if(NOT CB_CHMCMD)
  message(FATAL_ERROR "The help compiler chmcmd (Debian package fp-utils) is missing, "
    "so Cellbridge.chm cannot be made: run scripts/setup")
endif()

function(cb_add_help target project output)
  get_filename_component(project ${project} ABSOLUTE)
  get_filename_component(source_dir ${project} DIRECTORY)
  get_filename_component(name ${project} NAME_WE)
  file(GLOB sources CONFIGURE_DEPENDS ${source_dir}/*)
  set(stage ${CMAKE_CURRENT_BINARY_DIR}/${target})
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${source_dir} ${stage}
    COMMAND ${CMAKE_COMMAND} -E chdir ${stage} ${CB_CHMCMD} --verbosity 0 ${name}.hhp
    COMMAND ${CMAKE_COMMAND} -E copy ${stage}/${name}.chm ${output}
    DEPENDS ${sources}
    COMMENT "Compiling the help file ${name}.chm"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
endfunction()
