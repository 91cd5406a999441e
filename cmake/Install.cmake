# What an installation holds: the two programs, the desktop entry, the AppStream metainfo, the
# icon in the freedesktop sizes and the manual pages. Nothing of the tests or benchmarks.

set(QUORVELLA_APP_ID org.quorvella.Quorvella)

if(WIN32)
  # A portable folder: the programs and the read-me side by side.
  install(TARGETS quorvella-split RUNTIME DESTINATION .)
  if(QUORVELLA_DESKTOP)
    install(TARGETS quorvella RUNTIME DESTINATION .)
  endif()
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt DESTINATION .)
  install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
  return()
endif()

install(TARGETS quorvella-split RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The licence in Debian's machine-readable form, and the changelog, compressed as the policy
# asks.
set(changelog ${CMAKE_CURRENT_BINARY_DIR}/doc/changelog.gz)
add_custom_command(
  OUTPUT ${changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/doc
  COMMAND gzip -9n -c ${CMAKE_CURRENT_SOURCE_DIR}/data/debian/changelog > ${changelog}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/data/debian/changelog
  VERBATIM)
add_custom_target(changelog ALL DEPENDS ${changelog})
install(FILES data/debian/copyright ${changelog}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorvella)

# Manual pages are installed compressed, as Debian's policy asks.
find_program(GZIP gzip REQUIRED)
set(manual_pages quorvella-split)
if(QUORVELLA_DESKTOP)
  list(APPEND manual_pages quorvella)
endif()
foreach(page IN LISTS manual_pages)
  set(compressed ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.1.gz)
  add_custom_command(
    OUTPUT ${compressed}
    COMMAND ${GZIP} -9n -c ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.1 > ${compressed}
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.1
    VERBATIM)
  list(APPEND compressed_pages ${compressed})
endforeach()
add_custom_target(manual_pages ALL DEPENDS ${compressed_pages})
install(FILES ${compressed_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

if(QUORVELLA_DESKTOP)
  install(TARGETS quorvella RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES data/${QUORVELLA_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES data/${QUORVELLA_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  foreach(size 16 24 32 48 128)
    install(FILES data/icons/hicolor/${size}x${size}/apps/quorvella.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${QUORVELLA_APP_ID}.png)
  endforeach()
  install(FILES data/icons/quorvella.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
          RENAME ${QUORVELLA_APP_ID}.svg)
endif()
