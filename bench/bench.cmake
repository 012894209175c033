# The floor is a heavy search over every frame: optimized in every build, or the
# debug and sanitizer builds take many minutes over the benchmark's test.
set_source_files_properties(bench/floor.cpp PROPERTIES COMPILE_OPTIONS "-O2")

# zvbench: bytes and time of the terminal writer over a fixed key script, sent
# through the terminal front end into a pseudo-terminal, against the byte floor.
find_library(ZV_UTIL_LIB util)
find_package(Threads REQUIRED)
add_executable(zvbench bench/terminal_bench.cpp bench/bench_frames.cpp bench/floor.cpp tests/support/vterm_screen.cpp)
zv_outside_layers(zvbench)
target_include_directories(zvbench PRIVATE ${VTERM_INCLUDE})
target_link_libraries(zvbench zvterminal zvgame ${VTERM_LIB} Threads::Threads)
if(ZV_UTIL_LIB)
  target_link_libraries(zvbench ${ZV_UTIL_LIB})
endif()

# zvcoursebench: whole courses of quick week changes played in memory.
add_executable(zvcoursebench bench/course_bench.cpp)
zv_outside_layers(zvcoursebench)
target_link_libraries(zvcoursebench zvreplay zvgame)
target_compile_definitions(zvcoursebench PRIVATE ZV_DATA_DIR="${CMAKE_BINARY_DIR}/data")
add_dependencies(zvcoursebench compileddata)

# zvgamebench: the finished game played through the terminal front end into a
# pseudo-terminal, every frame checked on the emulator, bytes against the floor and
# ncurses side by side (ncurses is the yardstick only: nothing else links it), a key
# typed into the terminal program, the balance tool's scaling.
find_library(ZV_NCURSESW_LIB ncursesw REQUIRED)
add_executable(zvgamebench bench/game_bench.cpp bench/floor.cpp bench/curses_screen.cpp bench/program_runs.cpp
                           tests/support/vterm_screen.cpp)
zv_outside_layers(zvgamebench)
target_include_directories(zvgamebench PRIVATE ${VTERM_INCLUDE})
target_link_libraries(zvgamebench zvterminal zvgame ${VTERM_LIB} ${ZV_NCURSESW_LIB} Threads::Threads)
if(ZV_UTIL_LIB)
  target_link_libraries(zvgamebench ${ZV_UTIL_LIB})
endif()
target_compile_definitions(zvgamebench PRIVATE ZV_DATA_DIR="${CMAKE_BINARY_DIR}/data"
                                               ZV_BINARY_DIR="${CMAKE_BINARY_DIR}")
# zvptyecho: a key read and a frame written, nothing else; the kernel's share of a key.
add_executable(zvptyecho bench/pty_echo.cpp)
zv_outside_layers(zvptyecho)
add_dependencies(zvgamebench compileddata zlatovrat zlatovrat-replay zvptyecho)
add_dependencies(zvgamebench zvbalance)
# The session's bytes are the same on every run: their ratio to the floor is checked,
# with every frame of the writer and of ncurses on the emulator (no time is).
add_test(NAME GameBench.SessionWithinTheByteGoalAndShownExactly COMMAND zvgamebench --bytes)
set_tests_properties(GameBench.SessionWithinTheByteGoalAndShownExactly PROPERTIES
  FAIL_REGULAR_EXPRESSION "ABOVE|MISMATCH|BELOW" TIMEOUT 300)

# zvspeedbench: CPU time and peak memory of the whole programs, run as child processes.
add_executable(zvspeedbench bench/speed_bench.cpp)
zv_outside_layers(zvspeedbench)
target_include_directories(zvspeedbench PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_definitions(zvspeedbench PRIVATE ZV_DATA_DIR="${CMAKE_BINARY_DIR}/data"
                                                ZV_BINARY_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(zvspeedbench compileddata zlatovrat-replay)
add_dependencies(zvspeedbench zlatovrat-market zvbalance)
