# Registers a GoogleTest program with CTest one suite at a time: one process
# for each suite rather than for each case, since starting a process costs more
# than most cases. Every case still runs, and a failure names it in the output.
#
#   durix_add_test_suites(TARGET [PROPERTIES name value ...])
#
# The suites are listed after each build (--gtest_list_tests), as
# gtest_discover_tests lists cases, so a new suite needs no change here.
function(durix_add_test_suites target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "PROPERTIES")
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  # A custom command's arguments split at semicolons, so the list travels
  # with another separator.
  string(REPLACE ";" "|" properties "${arg_PROPERTIES}")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND}
      -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>"
      -D "TEST_TARGET=${target}"
      -D "TEST_PROPERTIES=${properties}"
      -D "LIST_FILE=${list_file}"
      -P "${CMAKE_SOURCE_DIR}/cmake/TestSuitesList.cmake"
    BYPRODUCTS "${list_file}"
    VERBATIM)
  file(WRITE "${include_file}"
    "if(EXISTS \"${list_file}\")\n"
    "  include(\"${list_file}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
