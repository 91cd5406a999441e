# The version is written once, in project() above. The build makes it known to the code as
# version.h and writes it into the manual pages and the Windows read-me. The changelog and the
# metainfo are histories written by hand: their newest entry must name this version.

configure_file(cmake/version.h.in ${CMAKE_CURRENT_BINARY_DIR}/generated/version.h @ONLY)
include_directories(${CMAKE_CURRENT_BINARY_DIR}/generated)

foreach(page quorvella quorvella-split)
  configure_file(data/man/${page}.1.in ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.1 @ONLY)
endforeach()
# The Windows read-me: Chinese UTF-8 after its mark, with CRLF line ends, so that Notepad of
# every Windows shows it as written.
configure_file(data/windows/README.txt.in ${CMAKE_CURRENT_BINARY_DIR}/README.txt @ONLY
               NEWLINE_STYLE CRLF)

function(quorvella_check_history file pattern)
  file(STRINGS ${file} lines REGEX "${pattern}" LIMIT_COUNT 1)
  string(REGEX REPLACE ".*${pattern}.*" "\\1" newest "${lines}")
  if(NOT newest STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "${file}: its newest entry is for version '${newest}', the project's "
                        "version is ${PROJECT_VERSION}: add an entry for ${PROJECT_VERSION}")
  endif()
endfunction()
quorvella_check_history(${CMAKE_CURRENT_SOURCE_DIR}/data/debian/changelog
                        "^quorvella \\(([^)]*)\\)")
quorvella_check_history(${CMAKE_CURRENT_SOURCE_DIR}/data/org.quorvella.Quorvella.metainfo.xml
                        "<release version=\"([^\"]*)\"")
