# The data set of the course tests: the data compiler's test sources with flat
# scenarios (every price stays at its base all course), compiled to course_game/.
set(ZV_COURSE_SRC ${CMAKE_BINARY_DIR}/course_src)
set(ZV_COURSE_GAME ${CMAKE_BINARY_DIR}/course_game)
file(GLOB_RECURSE ZV_COURSE_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/tests/datac_fixtures/*.txt ${CMAKE_SOURCE_DIR}/tests/course_fixture/*.txt)
add_custom_command(
  OUTPUT ${ZV_COURSE_GAME}/STOCKS
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${ZV_COURSE_SRC}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/tests/datac_fixtures ${ZV_COURSE_SRC}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/tests/course_fixture ${ZV_COURSE_SRC}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZV_COURSE_GAME}
  COMMAND zvdata ${ZV_COURSE_SRC} ${ZV_COURSE_GAME}
  DEPENDS zvdata ${ZV_COURSE_SOURCES}
  COMMENT "Compiling the course test data into ${ZV_COURSE_GAME}"
  VERBATIM)
add_custom_target(coursedata ALL DEPENDS ${ZV_COURSE_GAME}/STOCKS)
