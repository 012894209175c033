# Assembles the folder that is served: each file of FILES (a list of paths) under a
# name that carries the first 12 hex digits of its SHA-256 (page.js -> page.1a2b....js),
# and index.html from TEMPLATE with each @NAME@ replaced by the file's new name and
# @FILES@ by a JSON map of every original name to its new one. Whatever else is in
# SITE goes, so that the folder holds only what the page loads and an update replaces
# every file at once: a browser that still has an old page.js asks for old names.
#   cmake -DSITE=dir -DTEMPLATE=index.html -DFILES="a;b" -P site.cmake
cmake_minimum_required(VERSION 3.20)  # "@NAME@" is text, not a variable
foreach(var SITE TEMPLATE FILES)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "site.cmake needs -D${var}=...")
  endif()
endforeach()
file(MAKE_DIRECTORY ${SITE})
file(READ ${TEMPLATE} page)
set(served index.html)
set(map "")
foreach(path ${FILES})
  get_filename_component(name ${path} NAME)
  file(SHA256 ${path} hash)
  string(SUBSTRING ${hash} 0 12 hash)
  string(REGEX REPLACE "^([^.]*)\\.(.*)$" "\\1.${hash}.\\2" versioned ${name})
  configure_file(${path} ${SITE}/${versioned} COPYONLY)
  list(APPEND served ${versioned})
  string(REPLACE "@${name}@" ${versioned} page "${page}")
  if(map)
    string(APPEND map ", ")
  endif()
  string(APPEND map "\"${name}\": \"${versioned}\"")
endforeach()
string(REPLACE "@FILES@" "{${map}}" page "${page}")
if(page MATCHES "@[A-Za-z_.]+@")
  message(FATAL_ERROR "index.html names a file the page is not built with: ${CMAKE_MATCH_0}")
endif()
file(WRITE ${SITE}/index.html.new "${page}")
file(RENAME ${SITE}/index.html.new ${SITE}/index.html)
file(GLOB present RELATIVE ${SITE} ${SITE}/*)
foreach(f ${present})
  if(NOT f IN_LIST served)
    file(REMOVE_RECURSE ${SITE}/${f})
  endif()
endforeach()
