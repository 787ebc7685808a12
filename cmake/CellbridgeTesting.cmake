# cb_add_test(NAME SOURCES... LIBS...): one GoogleTest binary per component,
# registered with CTest as one entry, with the helpers all tests share
# (testing/include) on its include path.
function(cb_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/testing/include)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "CB_BIN_DIR=${CMAKE_BINARY_DIR}/bin;CB_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()
