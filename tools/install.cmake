# cmake --install: the programs in bin/, the compiled data files in share/zlatovrat/
# (from where the game fills a player's own game directory), the manual page, the
# README, copyright and changelog; and a Debian package of the same with cpack -G DEB.
install(TARGETS zlatovrat zlatovrat-replay zlatovrat-market RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${ZV_DATA_OUTPUTS} DESTINATION ${CMAKE_INSTALL_DATADIR}/zlatovrat)
# The manual page and the changelog compressed as Debian keeps them (gzip -9n: no name
# or time in the file, so that a build gives the same bytes every time).
find_program(ZV_GZIP gzip REQUIRED)
set(ZV_MANPAGE_GZ ${CMAKE_BINARY_DIR}/doc/zlatovrat.6.gz)
set(ZV_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/doc/changelog.gz)
foreach(pair "zlatovrat.6;${ZV_MANPAGE_GZ}" "changelog;${ZV_CHANGELOG_GZ}")
  list(GET pair 0 from)
  list(GET pair 1 to)
  add_custom_command(OUTPUT ${to}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
    COMMAND sh -c "\"$0\" -9n -c \"$1\" >\"$2\"" ${ZV_GZIP} ${CMAKE_SOURCE_DIR}/doc/${from} ${to}
    DEPENDS ${CMAKE_SOURCE_DIR}/doc/${from} VERBATIM)
endforeach()
add_custom_target(docs ALL DEPENDS ${ZV_MANPAGE_GZ} ${ZV_CHANGELOG_GZ})
# The page covers the replay runner and the market tool too: theirs are links to it.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/doc)
foreach(tool zlatovrat-replay zlatovrat-market)
  file(CREATE_LINK zlatovrat.6.gz ${CMAKE_BINARY_DIR}/doc/${tool}.6.gz SYMBOLIC)
  list(APPEND ZV_MANPAGE_LINKS ${CMAKE_BINARY_DIR}/doc/${tool}.6.gz)
endforeach()
install(FILES ${ZV_MANPAGE_GZ} ${ZV_MANPAGE_LINKS} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/doc/copyright ${ZV_CHANGELOG_GZ}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME zlatovrat)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "ЗЛАТОВРАТ developers <zlatovrat@users.noreply.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "text-mode stock-market game for one or two players")
set(CPACK_PACKAGE_DESCRIPTION
    "A stock-market game in a UTF-8 terminal: 91 weeks, fifteen stocks in five\n industries, options, short sales, margin, news and charts.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
find_program(ZV_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(ZV_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libtinfo6")
endif()
# The programs go stripped: the package is for playing (tools/package builds it from an
# optimised build of what it installs).
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
