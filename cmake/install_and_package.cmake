# What `cmake --install` puts where, and the Debian package CPack makes of it
# (scripts/package.sh).  Man pages go in gzip-compressed, as Debian wants them;
# `cmake --install <dir> --strip` strips the programs, the package always does.
include(GNUInstallDirs)
set(TOOLSHAC_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/toolshac)
set(TOOLSHAC_DEBIAN_REVISION 1)
# The tree's version, as --version names it, so that a package from a later
# commit is an upgrade.  Worked out when CMake configures (scripts/package.sh
# configures before every package).
include(cmake/tree_version.cmake)
toolshac_tree_version(${CMAKE_SOURCE_DIR} ${PROJECT_VERSION} TOOLSHAC_TREE_VERSION)
set(TOOLSHAC_PACKAGE_MAINTAINER "Tool-Shack Solitaire developers <toolshac@example.org>"
    CACHE STRING "Maintainer named in the Debian package and its changelog")

# Compresses SOURCE into OUTPUT with gzip -9n (no name, no time stamp, so the
# same input always gives the same bytes).
function(toolshac_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" sh ${source} ${output}
    DEPENDS ${source} VERBATIM)
endfunction()

file(GLOB man_pages CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/man/*.1)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/man)
set(man_pages_gz)
foreach(page IN LISTS man_pages)
  get_filename_component(name ${page} NAME)
  toolshac_gzip(${page} ${CMAKE_BINARY_DIR}/man/${name}.gz)
  list(APPEND man_pages_gz ${CMAKE_BINARY_DIR}/man/${name}.gz)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${man_pages_gz})
install(FILES ${man_pages_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(DIRECTORY sample/ DESTINATION ${CMAKE_INSTALL_DATADIR}/toolshac/sample)
install(FILES README.md packaging/copyright DESTINATION ${TOOLSHAC_DOCDIR})
# The sysop's examples for systemd and inetd (docs/examples/), as they are.
install(DIRECTORY docs/examples/ DESTINATION ${TOOLSHAC_DOCDIR}/examples)
install(DIRECTORY docs/ DESTINATION ${TOOLSHAC_DOCDIR} FILES_MATCHING PATTERN "*.md" PATTERN man EXCLUDE)

if(TOOLSHAC_DEBIAN)
  configure_file(packaging/changelog.Debian.in ${CMAKE_BINARY_DIR}/packaging/changelog.Debian @ONLY)
  toolshac_gzip(${CMAKE_BINARY_DIR}/packaging/changelog.Debian ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz)
  add_custom_target(debian_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz DESTINATION ${TOOLSHAC_DOCDIR})
endif()

# The three programs, stripped by `--strip` and in the package.
set(TOOLSHAC_PROGRAMS Toolshac toolsetup toolwatch)
install(TARGETS ${TOOLSHAC_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# `toolshac`, lower case like the package and the other commands, is the door
# itself, and its man page the door's.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/links)
file(CREATE_LINK Toolshac ${CMAKE_BINARY_DIR}/links/toolshac SYMBOLIC)
file(CREATE_LINK Toolshac.1.gz ${CMAKE_BINARY_DIR}/links/toolshac.1.gz SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/links/toolshac DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/links/toolshac.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME toolshac)
set(CPACK_PACKAGE_VENDOR "Tool-Shack Solitaire developers")
set(CPACK_PACKAGE_VERSION ${TOOLSHAC_TREE_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "solitaire door game for bulletin board systems")
set(CPACK_PACKAGE_DESCRIPTION [=[Tool-Shack Solitaire is a one-player card game that a BBS starts for a
caller as a door.  The caller clears a row of cards by pairing suits and
ranks, plays a set number of hands a day, may make up missed days of the
month, and competes on monthly standings shared by all nodes of the BBS.
The door reads the BBS's drop file (DOOR.SYS, DORINFOn.DEF, DOOR32.SYS and
others), talks to the caller in CP437 ANSI over standard input and output,
an inherited socket or a serial port, and rewrites ANSI and plain bulletins
after every game.
This package holds the door Toolshac, the setup program toolsetup that
writes TOOLSHAC.CFG, toolwatch, which shows the sysop any running node's
screen and takes the sysop's keys, and a sample door directory.]=])
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TOOLSHAC_DEBIAN_REVISION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TOOLSHAC_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
