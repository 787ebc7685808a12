# cb_platform_library(NAME [SOURCES ...] [DEPENDS lib...] [PRIVATE_LIBS ...]):
# one library of the stand-in platform, built as the shared library cb<NAME>,
# in two targets:
#   cb::<NAME>      the library with its real-name headers (include/): what the
#                   module's targets link, so they see only what the real
#                   platform declares;
#   cb::<NAME>_sim  the same library with the stand-in's own interfaces as well
#                   (include-sim/sim/...): for the console, tests and benches.
# DEPENDS names other platform libraries (win32, com, ...); the library's own
# sources see their sim/ headers too.
function(cb_platform_library name)
  cmake_parse_arguments(P "" "" "SOURCES;DEPENDS;PRIVATE_LIBS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  add_library(cb${name} SHARED ${P_SOURCES})
  add_library(cb::${name} ALIAS cb${name})
  # Hidden by default: the library exports only what its headers mark with
  # its export macro (the real SDK's name where it has one, WINBASEAPI,
  # ACDBCORE2D_PORT ..., else CB_<NAME>_API): the declarations its callers
  # use, classes whole with their vtables and typeinfo, so that each stays one
  # type across the libraries. Its own functions, the template instances it
  # makes and its copies of inline header functions stay inside, and its calls
  # to what it exports bind at link time: the loader has that much less to
  # look up and resolve at every start.
  target_compile_options(cb${name} PRIVATE -fvisibility=hidden -fvisibility-inlines-hidden)
  target_link_options(cb${name} PRIVATE LINKER:-Bsymbolic-functions)
  if(EXISTS ${dir}/include)
    target_include_directories(cb${name} PUBLIC ${dir}/include)
  endif()
  target_include_directories(cb${name} PRIVATE ${dir}/include-sim ${dir}/src)
  foreach(dep IN LISTS P_DEPENDS)
    target_link_libraries(cb${name} PUBLIC cb::${dep} PRIVATE cb::${dep}_sim)
  endforeach()
  if(P_PRIVATE_LIBS)
    target_link_libraries(cb${name} PRIVATE ${P_PRIVATE_LIBS})
  endif()

  add_library(cb${name}_sim INTERFACE)
  add_library(cb::${name}_sim ALIAS cb${name}_sim)
  target_include_directories(cb${name}_sim INTERFACE ${dir}/include-sim)
  target_link_libraries(cb${name}_sim INTERFACE cb${name})
  foreach(dep IN LISTS P_DEPENDS)
    target_link_libraries(cb${name}_sim INTERFACE cb::${dep}_sim)
  endforeach()
endfunction()
