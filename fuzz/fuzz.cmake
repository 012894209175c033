# Fuzz targets (clang's libFuzzer): one program per fuzz/*_fuzz.cpp, on the game and
# terminal libraries built for fuzzing, each with the seed corpus fuzz/corpus/NAME.
add_library(zvfuzzsupport STATIC ${CMAKE_SOURCE_DIR}/fuzz/fuzz_support.cpp)
zv_outside_layers(zvfuzzsupport)
target_link_libraries(zvfuzzsupport PUBLIC zvgame)
file(GLOB ZV_FUZZ_TARGETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*_fuzz.cpp)
foreach(src ${ZV_FUZZ_TARGETS})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  zv_outside_layers(${name})
  target_link_libraries(${name} zvfuzzsupport zvterminal zvgame)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endforeach()
