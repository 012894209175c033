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
find_file(ZV_WEB_TTF DejaVuSansMono.ttf PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH)
if(NOT ZV_WEB_TTF)
  message(FATAL_ERROR "the page needs DejaVuSansMono.ttf (Debian's fonts-dejavu-core)")
endif()
# The page's font holds only what it draws as letters: the code page's characters but
# the frames, blocks and shades (U+2500..U+259F), which screen.js draws as shapes; as
# WOFF2, a tenth of the whole font's bytes.
find_program(ZV_PYFTSUBSET pyftsubset NO_CMAKE_FIND_ROOT_PATH)
if(ZV_PYFTSUBSET)  # WOFF2 needs brotli in pyftsubset's own Python: one letter tries it
  execute_process(COMMAND ${ZV_PYFTSUBSET} ${ZV_WEB_TTF} --unicodes=U+41 --flavor=woff2
                          --output-file=${CMAKE_BINARY_DIR}/woff2-check.woff2
                  RESULT_VARIABLE no_woff2 OUTPUT_QUIET ERROR_QUIET)
  file(REMOVE ${CMAKE_BINARY_DIR}/woff2-check.woff2)
endif()
if(NOT ZV_PYFTSUBSET OR no_woff2)
  message(FATAL_ERROR "the page's font is made with pyftsubset and WOFF2's brotli: "
                      "Debian's fonttools and python3-brotli (bash tools/setup)")
endif()
set(cp866 ${CMAKE_SOURCE_DIR}/core/cp866.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${cp866})
file(READ ${cp866} glyphs)
string(REGEX MATCH "kGlyph\\[256\\] = {[^}]*}" glyphs "${glyphs}")
string(REGEX REPLACE "//[^\n]*" "" glyphs "${glyphs}")
string(REGEX MATCHALL "0x[0-9A-Fa-f]+" glyphs "${glyphs}")
list(LENGTH glyphs count)
if(NOT count EQUAL 256)
  message(FATAL_ERROR "the page's font: ${count} glyphs in core/cp866.h's kGlyph, not 256")
endif()
set(unicodes "")
foreach(g ${glyphs})
  math(EXPR cp "${g}")
  if(cp LESS 0x2500 OR cp GREATER 0x259F)
    list(APPEND unicodes ${g})
  endif()
endforeach()
list(REMOVE_DUPLICATES unicodes)
string(REPLACE "0x" "U+" unicodes "${unicodes}")
string(REPLACE ";" "," unicodes "${unicodes}")
set(ZV_WEB_FONT ${CMAKE_BINARY_DIR}/DejaVuSansMono.woff2)
add_custom_command(OUTPUT ${ZV_WEB_FONT}
  COMMAND ${ZV_PYFTSUBSET} ${ZV_WEB_TTF} --unicodes=${unicodes} --layout-features= --drop-tables+=FFTM --flavor=woff2
          --output-file=${ZV_WEB_FONT}
  DEPENDS ${ZV_WEB_TTF} ${cp866}
  COMMENT "Subsetting the page's font"
  VERBATIM)

# Lean: no debug information, whatever the build type says, and built for size: -Oz
# makes the program a tenth smaller than -O2 and is as quick in tools/web --bench (to
# compare, configure web-build/ with -DZV_WEB_OPT=-O2).
if(NOT ZV_WEB_OPT)
  set(ZV_WEB_OPT -Oz)
endif()
set(CMAKE_CXX_FLAGS_RELEASE "${ZV_WEB_OPT} -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "${ZV_WEB_OPT} -DNDEBUG")

zv_layer(web frontends/web EXCLUDE main.cpp LINKS zvgame)
add_executable(zlatovrat frontends/web/main.cpp)
target_link_libraries(zlatovrat zvweb zvgame)
set_target_properties(zlatovrat PROPERTIES SUFFIX .js)
# Asyncify lets the game's blocking waits sleep on the browser's clock; the call stack
# a wait saves gets room to spare (the default is 4 KiB). It instruments every function
# that may reach a wait, and any call through a pointer may; the C library's and the
# C++ runtime's such calls (the allocator's new-handler, stdio's stream functions) never
# reach the game's code, nor does an fsync on the page's in-memory files wait, so they
# are left out: a tenth of the program. The data files are packed with LZ4.
target_link_options(zlatovrat PRIVATE
  ${ZV_WEB_OPT} -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  "-sASYNCIFY_REMOVE=['operator new*','std::__2::__libcpp_allocate*','__*','printf_core','pop_arg','fclose','fflush']"
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH
  -sFORCE_FILESYSTEM -lidbfs.js -sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString
  -sLZ4 --preload-file ${ZV_WEB_DATA}@/data)
file(GLOB ZV_WEB_DATA_FILES ${ZV_WEB_DATA}/*)
set_property(TARGET zlatovrat APPEND PROPERTY LINK_DEPENDS ${ZV_WEB_DATA_FILES})

set(page ${CMAKE_SOURCE_DIR}/frontends/web/page)
set(ZV_PAGE_SCRIPTS ${page}/archive.js ${page}/lock.js ${page}/storage.js ${page}/screen.js ${page}/reader.js
    ${page}/page.js ${page}/touch.js)
# The manifest's PNG icons, drawn from icon.svg with Debian's rsvg-convert.
find_program(ZV_RSVG_CONVERT rsvg-convert NO_CMAKE_FIND_ROOT_PATH)
if(NOT ZV_RSVG_CONVERT)
  message(FATAL_ERROR "the page's icons are drawn with rsvg-convert: Debian's librsvg2-bin (bash tools/setup)")
endif()
set(ZV_WEB_ICONS "")
foreach(size 192 512)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/icon-${size}.png
    COMMAND ${ZV_RSVG_CONVERT} -w ${size} -h ${size} -o ${CMAKE_BINARY_DIR}/icon-${size}.png ${page}/icon.svg
    DEPENDS ${page}/icon.svg VERBATIM)
  list(APPEND ZV_WEB_ICONS ${CMAKE_BINARY_DIR}/icon-${size}.png)
endforeach()
# The scripts are served without their comment lines and indentation (a fifth of them).
find_package(Python3 COMPONENTS Interpreter REQUIRED)
set(lean_scripts "")
foreach(script ${ZV_PAGE_SCRIPTS})
  get_filename_component(name ${script} NAME)
  list(APPEND lean_scripts ${CMAKE_BINARY_DIR}/lean/${name})
endforeach()
add_custom_command(OUTPUT ${lean_scripts}
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/frontends/web/lean_js.py ${CMAKE_BINARY_DIR}/lean ${ZV_PAGE_SCRIPTS}
  DEPENDS ${ZV_PAGE_SCRIPTS} ${CMAKE_SOURCE_DIR}/frontends/web/lean_js.py
  COMMENT "Leaning the page's scripts"
  VERBATIM)
set(served ${lean_scripts} ${page}/icon.svg ${ZV_WEB_ICONS} ${ZV_WEB_FONT} ${CMAKE_BINARY_DIR}/zlatovrat.js
    ${CMAKE_BINARY_DIR}/zlatovrat.wasm ${CMAKE_BINARY_DIR}/zlatovrat.data)
# Beside index.html and under their own names: the manifest and the service worker.
set(unversioned ${page}/manifest.webmanifest)
add_custom_target(page ALL
  COMMAND ${CMAKE_COMMAND} -DSITE=${ZV_WEB_SITE} -DTEMPLATE=${page}/index.html "-DFILES=${served}"
          "-DUNVERSIONED=${unversioned}" -DWORKER=${page}/sw.js -P ${CMAKE_SOURCE_DIR}/frontends/web/site.cmake
  DEPENDS ${page}/index.html ${served} ${unversioned} ${page}/sw.js ${CMAKE_SOURCE_DIR}/frontends/web/site.cmake
  COMMENT "Assembling the served page in ${ZV_WEB_SITE}"
  VERBATIM)
add_dependencies(page zlatovrat)
