cmake_minimum_required(VERSION 3.21)
# Stages the play directory from the compiled data without ever taking a player's files:
#   cmake -DDATA=<compiled data> -DGAME=<play dir> -DRECORD=<record dir> [-DPROGRAM=<game>]
#         -P stage_game.cmake
# The game rewrites some of its data files (the parameter editor saves SESSION.VAR), and a
# player may edit the others by hand. RECORD keeps a copy of what was last staged: a play
# file still equal to it (or missing, or empty, as the game creates a missing file) takes
# the newly compiled one; a file changed since is the player's and stays. The files the
# game alone writes (PLAYER.DAT, rnd.rnd, the saved courses) are never compiled, so never
# touched.
foreach(v DATA GAME RECORD)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "stage_game.cmake needs -D${v}=...")
  endif()
endforeach()

set(files SETUP.DAT SESSION.VAR COMMON INDUST STOCKS MESDATA.RND DESCRIP.RND
    PLAYER.HLP MAIN.HLP ZOP_DEM.PIC ZPOOR.PIC ZRICH.PIC)
file(MAKE_DIRECTORY ${GAME} ${RECORD})

foreach(f ${files})
  set(compiled ${DATA}/${f})
  set(played ${GAME}/${f})
  set(staged ${RECORD}/${f})
  if(NOT EXISTS ${compiled})
    message(FATAL_ERROR "stage_game.cmake: ${compiled} has not been compiled")
  endif()
  set(take FALSE)
  if(NOT EXISTS ${played})
    set(take TRUE)
  else()
    file(SIZE ${played} size)
    if(size EQUAL 0)
      set(take TRUE)
    elseif(EXISTS ${staged})
      file(SHA256 ${played} h_played)
      file(SHA256 ${staged} h_staged)
      if(h_played STREQUAL h_staged)
        set(take TRUE)
      endif()
    endif()
  endif()

  file(SHA256 ${compiled} h_compiled)
  if(take)
    file(COPY_FILE ${compiled} ${played} ONLY_IF_DIFFERENT)
    file(COPY_FILE ${compiled} ${staged} ONLY_IF_DIFFERENT)
  else()
    file(SHA256 ${played} h_played)
    if(h_played STREQUAL h_compiled)
      # Equal to the compiled file after all (a play directory from before the record).
      file(COPY_FILE ${compiled} ${staged} ONLY_IF_DIFFERENT)
    else()
      message(STATUS "${played}: kept as the player left it; delete it to take the compiled one")
    endif()
  endif()
endforeach()

if(DEFINED PROGRAM)
  get_filename_component(name ${PROGRAM} NAME)
  file(COPY_FILE ${PROGRAM} ${GAME}/${name} ONLY_IF_DIFFERENT)
endif()
