# The data sets of the course tests, each the data compiler's test sources with a
# folder of its own laid over them:
# - course_game/: flat scenarios (every price stays at its base all course);
# - info_game/: prices that move week by week, news in chosen weeks and every weekly
#   display on, for the information screens.
function(zv_course_data name overlay)
  set(src ${CMAKE_BINARY_DIR}/${name}_src)
  set(out ${CMAKE_BINARY_DIR}/${name}_game)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/tests/datac_fixtures/*.txt ${CMAKE_SOURCE_DIR}/tests/${overlay}/*.txt)
  add_custom_command(
    OUTPUT ${out}/STOCKS
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${src}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/tests/datac_fixtures ${src}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/tests/${overlay} ${src}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
    COMMAND zvdata ${src} ${out}
    DEPENDS zvdata ${sources}
    COMMENT "Compiling the ${name} test data into ${out}"
    VERBATIM)
  set_property(GLOBAL APPEND PROPERTY ZV_COURSE_DATA ${out}/STOCKS)
endfunction()

zv_course_data(course course_fixture)
zv_course_data(info info_fixture)
get_property(zv_course_outputs GLOBAL PROPERTY ZV_COURSE_DATA)
add_custom_target(coursedata ALL DEPENDS ${zv_course_outputs})
target_compile_definitions(zvtests PRIVATE ZV_INFO_DIR="${CMAKE_BINARY_DIR}/info_game")
