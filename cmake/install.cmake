# Installation and the Debian package, laid out as Debian's chess engines
# are: the engine in games/, its manual in section 6, xboard's plugin file
# and logo in share/games/plugins/, the docs in share/doc/ostrel.
#
#   tools/build-pgo && cmake --install build/pgo --prefix /usr/local
#   cd build/pgo && cpack -G DEB      (or tools/build-package)
#
# The fastest engine is the profile-guided build that tools/build-pgo
# makes; any other build directory installs its own engine, with a note.
include(GNUInstallDirs)

target_compile_definitions(ostrel PRIVATE OSTREL_VERSION="${PROJECT_VERSION}")
if(TARGET ostrel_tests)
  target_compile_definitions(ostrel_tests PRIVATE OSTREL_VERSION="${PROJECT_VERSION}")
endif()

# Debian puts games in /usr/games, and the engine lists look for them there.
set(OSTREL_INSTALL_BINDIR "games" CACHE STRING "Where the engine is installed, under the prefix")
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The manual and the changelog carry the version; both are installed
# compressed, as Debian's tools expect (-n: no time stamp, so that two
# builds of one version give the same files).
set(OSTREL_DIST_DIR ${CMAKE_BINARY_DIR}/dist)
configure_file(${CMAKE_SOURCE_DIR}/dist/ostrel.6.in ${OSTREL_DIST_DIR}/ostrel.6 @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/dist/changelog.in ${OSTREL_DIST_DIR}/changelog @ONLY)
foreach(page ostrel.6 changelog)
  add_custom_command(OUTPUT ${OSTREL_DIST_DIR}/${page}.gz
    COMMAND gzip -n -9 -c ${OSTREL_DIST_DIR}/${page} > ${OSTREL_DIST_DIR}/${page}.gz
    DEPENDS ${OSTREL_DIST_DIR}/${page})
  list(APPEND OSTREL_COMPRESSED ${OSTREL_DIST_DIR}/${page}.gz)
endforeach()
add_custom_target(ostrel_compressed_docs ALL DEPENDS ${OSTREL_COMPRESSED})

install(TARGETS ostrel RUNTIME DESTINATION ${OSTREL_INSTALL_BINDIR})
install(FILES ${OSTREL_DIST_DIR}/ostrel.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES dist/ostrel.eng DESTINATION share/games/plugins/xboard)
install(FILES dist/ostrel.png DESTINATION share/games/plugins/logos)
install(FILES README.md LICENSE dist/copyright ${OSTREL_DIST_DIR}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
file(GLOB OSTREL_DOCS CONFIGURE_DEPENDS docs/*.md docs/*.png)
if(OSTREL_DOCS)
  install(FILES ${OSTREL_DOCS} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
endif()
if(NOT OSTREL_PGO STREQUAL "use")
  install(CODE "message(STATUS \"This engine is not profile-guided: tools/build-pgo makes the fastest build.\")")
endif()

# The package: its dependencies are computed from the engine by
# dpkg-shlibdeps, not written here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ostrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "ostrel maintainers <maintainers@users.noreply.c-seed-fb1f10bd.example>" CACHE STRING
  "The package's maintainer")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chess engine for xboard and UCI interfaces")
# The summary is the first line; this is the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "ostrel is a chess engine: a console program that plays one side of a game
for a graphical interface or for a person at a terminal. It speaks the
xboard/WinBoard engine protocol (versions 1 and 2) and UCI, and so plays
in xboard, in UCI interfaces and through polyglot.
.
It searches with iterative deepening over a principal variation search on
one or more threads, analyses with several lines, ponders, and plays at 21
strength levels, rated from about 830 to 1880 on Stockfish's UCI_Elo scale.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_ENHANCES "xboard, polyglot")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
