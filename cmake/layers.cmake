# zv_layer(NAME DIR [FILES f...] [EXCLUDE f...] [HEADERS h...] [LINKS lib...])
# Makes the static library zvNAME of the .cpp files in DIR (or only FILES, less
# EXCLUDE). Its include directory build/layers/NAME holds DIR as a link (or, with
# HEADERS, links to only those headers), so that "DIR/x.h" is found by the layers that
# link zvNAME and by no other.
function(zv_layer name dir)
  cmake_parse_arguments(L "" "" "FILES;EXCLUDE;HEADERS;LINKS" ${ARGN})
  set(src ${CMAKE_SOURCE_DIR}/${dir})
  if(L_FILES)
    list(TRANSFORM L_FILES PREPEND ${src}/ OUTPUT_VARIABLE sources)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${src}/*.cpp)
  endif()
  foreach(x ${L_EXCLUDE})
    list(REMOVE_ITEM sources ${src}/${x})
  endforeach()
  set(inc ${CMAKE_BINARY_DIR}/layers/${name})
  file(REMOVE_RECURSE ${inc})
  if(L_HEADERS)
    file(MAKE_DIRECTORY ${inc}/${dir})
    foreach(h ${L_HEADERS})
      file(CREATE_LINK ${src}/${h} ${inc}/${dir}/${h} SYMBOLIC)
    endforeach()
  else()
    get_filename_component(parent ${inc}/${dir} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${src} ${inc}/${dir} SYMBOLIC)
  endif()
  add_library(zv${name} STATIC ${sources})
  target_include_directories(zv${name} PUBLIC ${inc})
  target_link_libraries(zv${name} PUBLIC ${L_LINKS})
endfunction()

# Tests, tools, benchmarks and fuzz targets stand outside the layers: they see the
# whole tree.
function(zv_outside_layers target)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
endfunction()
