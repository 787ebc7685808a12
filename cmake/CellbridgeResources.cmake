# Windows resources: a resource script (.rc) compiled by Debian's resource
# compiler (windres of binutils-mingw-w64) into a standard .res, whose bytes a
# library carries in its section .rsrc, where the win32 stand-in's
# FindResource reads them.
#
# cb_add_resources(TARGET RC_FILE [INCLUDE_DIRS dir...] [DEPENDS file...])
#   The script's own folder is searched for the files it names (bitmaps);
#   INCLUDE_DIRS are its #include folders; DEPENDS are files it reads that
#   the preprocessor does not see (bitmaps). The .res is
#   <binary dir>/<script name>.res.
# cb_embed_resources(TARGET RES_FILE)
#   Puts a compiled .res (however it was made) into TARGET's .rsrc.

find_program(CB_WINDRES NAMES x86_64-w64-mingw32-windres)
find_program(CB_RC_PREPROCESSOR NAMES cpp)
if(NOT CB_WINDRES OR NOT CB_RC_PREPROCESSOR)
  message(FATAL_ERROR "The resource compiler x86_64-w64-mingw32-windres (Debian package "
    "binutils-mingw-w64-x86-64) or the C preprocessor cpp is missing: run scripts/setup")
endif()

function(cb_embed_resources target res)
  get_filename_component(name ${res} NAME_WE)
  set(asm ${CMAKE_CURRENT_BINARY_DIR}/${target}_${name}_rsrc.S)
  # Read-only data, loaded with the image; the stack note keeps the library's
  # stack non-executable.
  file(CONFIGURE OUTPUT ${asm} CONTENT
"\t.section .rsrc,\"a\"\n\t.p2align 2\n\t.incbin \"${res}\"\n\t.section .note.GNU-stack,\"\",@progbits\n")
  set_source_files_properties(${asm} PROPERTIES OBJECT_DEPENDS ${res})
  target_sources(${target} PRIVATE ${asm})
endfunction()

function(cb_add_resources target rc)
  cmake_parse_arguments(R "" "" "INCLUDE_DIRS;DEPENDS" ${ARGN})
  get_filename_component(rc ${rc} ABSOLUTE)
  get_filename_component(rc_dir ${rc} DIRECTORY)
  get_filename_component(name ${rc} NAME_WE)
  set(res ${CMAKE_CURRENT_BINARY_DIR}/${name}.res)
  set(include_args -I ${rc_dir})
  foreach(dir IN LISTS R_INCLUDE_DIRS)
    list(APPEND include_args -I ${dir})
  endforeach()
  # The C preprocessor reads the script as C (it is none, but its #include,
  # #define and #if are); RC_INVOKED tells headers that a resource compiler
  # reads them, as Microsoft's rc defines it. Its dependencies go to a file.
  add_custom_command(OUTPUT ${res}
    COMMAND ${CB_WINDRES} --preprocessor=${CB_RC_PREPROCESSOR} --preprocessor-arg=-xc
      --preprocessor-arg=-MD --preprocessor-arg=-MF --preprocessor-arg=${res}.d
      --preprocessor-arg=-MT --preprocessor-arg=${res}
      -DRC_INVOKED ${include_args} -O res -i ${rc} -o ${res}
    DEPENDS ${rc} ${R_DEPENDS}
    DEPFILE ${res}.d
    WORKING_DIRECTORY ${rc_dir}
    COMMENT "Compiling the resource script ${name}.rc"
    VERBATIM)
  cb_embed_resources(${target} ${res})
endfunction()
