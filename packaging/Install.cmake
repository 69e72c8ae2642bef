# What `cmake --install` puts where (GNU folders under the prefix), and the Debian package CPack
# makes of it (scripts/package). The element styles and other resources are inside the programs.
include(GNUInstallDirs)

install(TARGETS tovin-reader tovin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(TOVIN_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)
set(TOVIN_DATA ${CMAKE_INSTALL_DATAROOTDIR})
install(FILES ${TOVIN_PACKAGING}/org.tovin.Reader.desktop DESTINATION ${TOVIN_DATA}/applications)
install(FILES ${TOVIN_PACKAGING}/org.tovin.Reader.metainfo.xml DESTINATION ${TOVIN_DATA}/metainfo)
install(FILES ${TOVIN_PACKAGING}/tovin-reader-mime.xml DESTINATION ${TOVIN_DATA}/mime/packages
        RENAME tovin-reader.xml)
# File managers draw book covers through the tool.
install(FILES ${TOVIN_PACKAGING}/tovin-reader.thumbnailer DESTINATION ${TOVIN_DATA}/thumbnailers)

install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/tovin-reader.svg
        DESTINATION ${TOVIN_DATA}/icons/hicolor/scalable/apps)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/png/apps/tovin-reader-${size}.png
          DESTINATION ${TOVIN_DATA}/icons/hicolor/${size}x${size}/apps RENAME tovin-reader.png)
endforeach()

# Manual pages, compressed as Debian keeps them.
set(TOVIN_MAN_PAGES)
foreach(page tovin-reader tovin)
  set(compressed ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND gzip -9 -n -c ${TOVIN_PACKAGING}/${page}.1 > ${compressed}
    DEPENDS ${TOVIN_PACKAGING}/${page}.1 VERBATIM)
  list(APPEND TOVIN_MAN_PAGES ${compressed})
endforeach()
add_custom_target(tovin_man_pages ALL DEPENDS ${TOVIN_MAN_PAGES})
install(FILES ${TOVIN_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tovin-reader)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Tovin Reader developers <maintainers@users.noreply.c-seed-5bbf898c.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "e-book reader for FictionBook, plain text, Palm DOC and TCR")
# CPack puts the summary first and indents these lines.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Tovin Reader shows books page by page: FictionBook 2, plain text in some
fifty code pages, Palm DOC, TCR, single pictures, and any of these inside
ZIP archives. It remembers every book's position and bookmarks. The
command-line companion tovin reads books with the same code.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The pages are laid out with DejaVu whatever fonts the machine has.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
# Reading aloud speaks through speech-dispatcher and its voices.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils, hicolor-icon-theme, speech-dispatcher, speech-dispatcher-espeak-ng")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
