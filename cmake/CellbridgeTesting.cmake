# cb_add_test(NAME SOURCES... LIBS...): one GoogleTest binary per component,
# registered with CTest as one entry.
function(cb_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "CB_BIN_DIR=${CMAKE_BINARY_DIR}/bin;CB_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()
