# The game directory: the twelve data files compiled from the sources under data/,
# and the game itself, so that `cd build/game && ./zlatovrat` starts a ready game.
set(ZV_GAME_DIR ${CMAKE_BINARY_DIR}/game)
file(GLOB_RECURSE ZV_DATA_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*.txt)
# The text sources must be there; their absence is reported by zvdata at build time.
foreach(f text/mesdata.txt text/descrip.txt text/player_hlp.txt text/main_hlp.txt)
  list(APPEND ZV_DATA_SOURCES ${CMAKE_SOURCE_DIR}/data/${f})
endforeach()
list(REMOVE_DUPLICATES ZV_DATA_SOURCES)
set(ZV_DATA_FILES SETUP.DAT SESSION.VAR COMMON INDUST STOCKS MESDATA.RND DESCRIP.RND
    PLAYER.HLP MAIN.HLP ZOP_DEM.PIC ZPOOR.PIC ZRICH.PIC)
list(TRANSFORM ZV_DATA_FILES PREPEND ${ZV_GAME_DIR}/ OUTPUT_VARIABLE ZV_DATA_OUTPUTS)

add_custom_command(
  OUTPUT ${ZV_DATA_OUTPUTS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZV_GAME_DIR}
  COMMAND zvdata ${CMAKE_SOURCE_DIR}/data ${ZV_GAME_DIR}
  DEPENDS zvdata ${ZV_DATA_SOURCES}
  COMMENT "Compiling the game data into ${ZV_GAME_DIR}"
  VERBATIM)
add_custom_command(
  OUTPUT ${ZV_GAME_DIR}/zlatovrat
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZV_GAME_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:zlatovrat> ${ZV_GAME_DIR}/zlatovrat
  DEPENDS zlatovrat
  COMMENT "Copying the game into ${ZV_GAME_DIR}"
  VERBATIM)
add_custom_target(gamedata ALL DEPENDS ${ZV_DATA_OUTPUTS} ${ZV_GAME_DIR}/zlatovrat)
