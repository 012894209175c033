# The page, built with Emscripten (emcmake; see tools/web): the game's layers and the
# web front end as zlatovrat.js and zlatovrat.wasm, the compiled data files packed
# beside them as zlatovrat.data, and the page's own files. What is served lands in
# ZV_WEB_SITE, a folder of its own that any static web server can serve.
if(NOT ZV_WEB_DATA OR NOT EXISTS ${ZV_WEB_DATA}/SETUP.DAT)
  message(FATAL_ERROR "the page needs the compiled data files: -DZV_WEB_DATA=<native build>/data")
endif()
if(NOT ZV_WEB_SITE)
  message(FATAL_ERROR "the page needs the folder to serve it from: -DZV_WEB_SITE=<dir>")
endif()
find_file(ZV_WEB_FONT DejaVuSansMono.ttf PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH)
if(NOT ZV_WEB_FONT)
  message(FATAL_ERROR "the page needs DejaVuSansMono.ttf (Debian's fonts-dejavu-core)")
endif()

# Lean: -O2 and no debug information, whatever the build type says.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -DNDEBUG")

zv_layer(web frontends/web EXCLUDE main.cpp LINKS zvgame)
add_executable(zlatovrat frontends/web/main.cpp)
target_link_libraries(zlatovrat zvweb zvgame)
set_target_properties(zlatovrat PROPERTIES SUFFIX .js)
# Asyncify lets the game's blocking waits sleep on the browser's clock; the call stack
# a wait saves gets room to spare (the default is 4 KiB).
target_link_options(zlatovrat PRIVATE
  -O2 -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH
  -sFORCE_FILESYSTEM -lidbfs.js -sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString
  --preload-file ${ZV_WEB_DATA}@/data)
file(GLOB ZV_WEB_DATA_FILES ${ZV_WEB_DATA}/*)
set_property(TARGET zlatovrat APPEND PROPERTY LINK_DEPENDS ${ZV_WEB_DATA_FILES})

set(page ${CMAKE_SOURCE_DIR}/frontends/web/page)
set(ZV_PAGE_SCRIPTS ${page}/archive.js ${page}/lock.js ${page}/storage.js ${page}/screen.js ${page}/page.js
    ${page}/touch.js)
set(served ${ZV_PAGE_SCRIPTS} ${page}/icon.svg ${ZV_WEB_FONT} ${CMAKE_BINARY_DIR}/zlatovrat.js
    ${CMAKE_BINARY_DIR}/zlatovrat.wasm ${CMAKE_BINARY_DIR}/zlatovrat.data)
add_custom_target(page ALL
  COMMAND ${CMAKE_COMMAND} -DSITE=${ZV_WEB_SITE} -DTEMPLATE=${page}/index.html "-DFILES=${served}"
          -P ${CMAKE_SOURCE_DIR}/frontends/web/site.cmake
  DEPENDS ${page}/index.html ${served} ${CMAKE_SOURCE_DIR}/frontends/web/site.cmake
  COMMENT "Assembling the served page in ${ZV_WEB_SITE}"
  VERBATIM)
add_dependencies(page zlatovrat)
