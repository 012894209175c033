# The web front end in the native build: its portable parts (keys, the game
# directory's files) for the unit tests; the target `web`, which builds the page with
# Emscripten (in web-build/) from the data files compiled here into the served folder
# web/ of this build directory; and the browser test,
# which plays the page in headless Chromium against the replay runner. The test is
# there wherever Emscripten and Chromium are installed, and fails while the page is not
# built (tools/test builds it first).
zv_layer(web frontends/web FILES web_keys.cpp game_files.cpp LINKS zvgame)
target_link_libraries(zvtests zvweb)

find_program(ZV_EMCMAKE emcmake)
find_program(ZV_CHROMIUM NAMES chromium chromium-browser)
set(ZV_WEB_BUILD ${CMAKE_BINARY_DIR}/web-build)
set(ZV_WEB_DIR ${CMAKE_BINARY_DIR}/web)
if(ZV_EMCMAKE)
  # Debian's em++ finds its acorn module there also under a node that is not Debian's.
  set(env ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
  # The inner build does not share the outer one's jobs: it takes the cores itself.
  cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
  # Part of the build wherever the browser tests run, so that a build then ctest is whole.
  set(all ALL)
  if(ZV_SANITIZE)
    set(all "")
  endif()
  add_custom_target(web ${all}
    COMMAND ${env} ${ZV_EMCMAKE} ${CMAKE_COMMAND} -S ${CMAKE_SOURCE_DIR} -B ${ZV_WEB_BUILD}
            -DCMAKE_BUILD_TYPE=Release -DZV_WEB_DATA=${ZV_DATA_DIR} -DZV_WEB_SITE=${ZV_WEB_DIR}
            -DZV_WERROR=${ZV_WERROR}
    COMMAND ${env} ${CMAKE_COMMAND} --build ${ZV_WEB_BUILD} -j ${cores}
    COMMENT "Building the page into ${ZV_WEB_DIR}"
    USES_TERMINAL
    VERBATIM)
  add_dependencies(web compileddata)
endif()
# Not in the sanitizer build: the page it plays is the same one, built without them.
if(ZV_EMCMAKE AND ZV_CHROMIUM AND NOT ZV_SANITIZE)
  find_package(Python3 COMPONENTS Interpreter REQUIRED)
  set(page_args --page ${ZV_WEB_DIR} --replay $<TARGET_FILE:zlatovrat-replay> --data ${ZV_DATA_DIR})
  add_test(NAME Web.PagePlaysAsTheReplayRunnerInChromium
           COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tests/web/browser_test.py ${page_args})
  add_test(NAME Web.PageKeepsTheCourseAndReportsStorageFaults
           COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tests/web/keeps_test.py ${page_args})
  add_test(NAME Web.NoArchiveChangesAFileWithoutThePlayersYes
           COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tests/web/import_test.py ${page_args})
  add_test(NAME Web.OneTabPlaysWithWebLocksOrALease
           COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tests/web/tabs_test.py)
  set_tests_properties(Web.OneTabPlaysWithWebLocksOrALease PROPERTIES TIMEOUT 300)
  set_tests_properties(Web.PagePlaysAsTheReplayRunnerInChromium Web.PageKeepsTheCourseAndReportsStorageFaults
                       Web.NoArchiveChangesAFileWithoutThePlayersYes PROPERTIES TIMEOUT 300)
  add_test(NAME Web.PagePlaysOfflineAndTakesAnUpdateWhole
           COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tests/web/offline_test.py ${page_args})
  set_tests_properties(Web.PagePlaysOfflineAndTakesAnUpdateWhole PROPERTIES TIMEOUT 300)
  # axe-core comes from npm into tests/web/node_modules (tools/setup).
  add_test(NAME Web.ScreenReaderHearsEachStepAndAxeFindsNothingSerious
           COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tests/web/reader_test.py ${page_args})
  set_tests_properties(Web.ScreenReaderHearsEachStepAndAxeFindsNothingSerious PROPERTIES TIMEOUT 300)
  add_test(NAME Web.PagePlaysByTouchAloneInBothOrientations
           COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tests/web/touch_test.py ${page_args})
  set_tests_properties(Web.PagePlaysByTouchAloneInBothOrientations PROPERTIES TIMEOUT 300)
endif()
if(ZV_EMCMAKE AND NOT ZV_SANITIZE)
  find_package(Python3 COMPONENTS Interpreter REQUIRED)
  add_test(NAME Web.ServedFolderHoldsOnlyThePageNamedByContents
           COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tests/web/site_test.py --page ${ZV_WEB_DIR})
endif()
# The page's archive reader, on its own under Node (which Emscripten brings).
find_program(ZV_NODE NAMES node nodejs)
if(ZV_NODE AND NOT ZV_SANITIZE)
  add_test(NAME Web.ArchiveReaderTakesOnlyWholeArchivesOfThePlayersFiles
           COMMAND ${ZV_NODE} ${CMAKE_SOURCE_DIR}/tests/web/archive_test.js)
endif()
