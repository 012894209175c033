# The twelve data files compiled from the sources under data/ into build/data, which
# only the compiler writes and the tests copy from; and the play directory build/game,
# staged from it with the game itself, so that `cd build/game && ./zlatovrat` starts a
# ready game. Staging never takes a file the player has changed (see stage_game.cmake).
set(ZV_DATA_DIR ${CMAKE_BINARY_DIR}/data)
set(ZV_GAME_DIR ${CMAKE_BINARY_DIR}/game)
file(GLOB_RECURSE ZV_DATA_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*.txt)
# The text sources must be there; their absence is reported by zvdata at build time.
foreach(f text/mesdata.txt text/descrip.txt text/player_hlp.txt text/main_hlp.txt)
  list(APPEND ZV_DATA_SOURCES ${CMAKE_SOURCE_DIR}/data/${f})
endforeach()
list(REMOVE_DUPLICATES ZV_DATA_SOURCES)
set(ZV_DATA_FILES SETUP.DAT SESSION.VAR COMMON INDUST STOCKS MESDATA.RND DESCRIP.RND
    PLAYER.HLP MAIN.HLP ZOP_DEM.PIC ZPOOR.PIC ZRICH.PIC)
list(TRANSFORM ZV_DATA_FILES PREPEND ${ZV_DATA_DIR}/ OUTPUT_VARIABLE ZV_DATA_OUTPUTS)

add_custom_command(
  OUTPUT ${ZV_DATA_OUTPUTS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZV_DATA_DIR}
  COMMAND zvdata ${CMAKE_SOURCE_DIR}/data ${ZV_DATA_DIR}
  DEPENDS zvdata ${ZV_DATA_SOURCES}
  COMMENT "Compiling the game data into ${ZV_DATA_DIR}"
  VERBATIM)
add_custom_target(compileddata DEPENDS ${ZV_DATA_OUTPUTS})
# Staged on every build: cheap, and it brings back a data file deleted from the play
# directory.
add_custom_target(gamedata ALL
  COMMAND ${CMAKE_COMMAND} -DDATA=${ZV_DATA_DIR} -DGAME=${ZV_GAME_DIR}
          -DRECORD=${CMAKE_BINARY_DIR}/game-staged -DPROGRAM=$<TARGET_FILE:zlatovrat>
          -P ${CMAKE_SOURCE_DIR}/data/stage_game.cmake
  COMMENT "Staging the play directory ${ZV_GAME_DIR}"
  VERBATIM)
add_dependencies(gamedata compileddata zlatovrat)
