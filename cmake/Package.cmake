# The Debian package, quorvella_3.3_amd64.deb, or on Windows the portable
# quorvella-3.3-win64.zip: made with `cpack` in the build folder.

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_NAME quorvella)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_FILE_NAME quorvella-${PROJECT_VERSION}-win64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  include(CPack)
  return()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvella)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quorvella developers")
set(CPACK_PACKAGE_CONTACT "The Quorvella developers <maintainers@quorvella.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "cut a plain-text e-book into parts at line ends")
set(CPACK_PACKAGE_DESCRIPTION
    "Quorvella cuts a plain-text e-book, usually a Chinese novel saved in GBK,\n\
UTF-8 or UTF-16, into a chosen number of smaller text files, every cut on a\n\
line end. Each part is put in place only once it is complete and the whole\n\
book has been checked. The package holds the desktop program (quorvella) and\n\
the command-line splitter (quorvella-split).")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(QUORVELLA_DESKTOP)
  # What the libraries do not name: the X11 and Wayland integration, Qt's own Chinese texts
  # for its dialogs, and glyphs for the window's Chinese (any CJK font will do).
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "qt6-qpa-plugins, qt6-translations-l10n, fonts-noto-cjk | fonts-wqy-microhei | fonts-wqy-zenhei")
  # The GTK desktop's own file dialog, for those who want it: it brings GTK along.
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-gtk-platformtheme")
endif()
# The opener of the parts' folder, the one thing the program uses that a minimal system lacks.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_STRIP_FILES ON)
include(CPack)
