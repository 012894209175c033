# zvbench: bytes and time of the terminal writer over a fixed key script, sent
# through the terminal front end into a pseudo-terminal.
find_library(ZV_UTIL_LIB util)
add_executable(zvbench bench/terminal_bench.cpp bench/bench_frames.cpp)
target_link_libraries(zvbench zvterminal)
if(ZV_UTIL_LIB)
  target_link_libraries(zvbench ${ZV_UTIL_LIB})
endif()
find_package(Threads REQUIRED)
target_link_libraries(zvbench Threads::Threads)

# zvcoursebench: whole courses of quick week changes played in memory.
add_executable(zvcoursebench bench/course_bench.cpp)
target_link_libraries(zvcoursebench zvgame)
target_compile_definitions(zvcoursebench PRIVATE ZV_DATA_DIR="${CMAKE_BINARY_DIR}/data")
add_dependencies(zvcoursebench compileddata)
