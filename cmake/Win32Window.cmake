# The desktop program on Windows: the native Win32 window over the toolkit-free application
# core, with its icon, version and manifest as resources. A 64-bit program with no DLL beside
# it.

enable_language(RC)

add_library(quorvella_win32 STATIC
  src/win32/application.cpp
  src/win32/browser_site.cpp
  src/win32/button.cpp
  src/win32/common_dlg.cpp
  src/win32/draw_panel.cpp
  src/win32/edit_box.cpp
  src/win32/html_viewer.cpp
  src/win32/hyper_linker.cpp
  src/win32/label.cpp
  src/win32/load_window.cpp
  src/win32/main_window.cpp
  src/win32/message_loop.cpp
  src/win32/split_preview_dialog.cpp
  src/win32/splitter_bar.cpp
  src/win32/text_control.cpp
  src/win32/win32_control.cpp
  src/win32/win32_text.cpp
  src/win32/win32_toolkit.cpp
)
quorvella_layer(quorvella_win32 win32)
target_link_libraries(quorvella_win32 PUBLIC quorvella_app user32 gdi32 comctl32 comdlg32 shell32 ole32 oleaut32 uuid advapi32)
# The W calls and their constants (IDC_ARROW and the like) by their plain names.
target_compile_definitions(quorvella_win32 PUBLIC UNICODE _UNICODE)

# The icon file: the five sizes the window uses, rendered from our SVG (data/icons/render.sh).
find_program(ICOTOOL icotool REQUIRED)
set(icon_sizes 16 24 32 48 128)
set(icon_images)
foreach(size IN LISTS icon_sizes)
  list(APPEND icon_images ${CMAKE_CURRENT_SOURCE_DIR}/data/icons/hicolor/${size}x${size}/apps/quorvella.png)
endforeach()
set(icon_file ${CMAKE_CURRENT_BINARY_DIR}/resources/quorvella.ico)
add_custom_command(
  OUTPUT ${icon_file}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/resources
  COMMAND ${ICOTOOL} --create --output=${icon_file} ${icon_images}
  DEPENDS ${icon_images}
  VERBATIM)
configure_file(data/windows/quorvella.manifest ${CMAKE_CURRENT_BINARY_DIR}/resources/quorvella.manifest COPYONLY)
configure_file(site/zq/jqq.htm ${CMAKE_CURRENT_BINARY_DIR}/resources/jqq.htm COPYONLY)
configure_file(data/windows/quorvella.rc ${CMAKE_CURRENT_BINARY_DIR}/resources/quorvella.rc @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/resources/quorvella.rc PROPERTIES
  OBJECT_DEPENDS "${icon_file};${CMAKE_CURRENT_SOURCE_DIR}/data/windows/quorvella.manifest;${CMAKE_CURRENT_SOURCE_DIR}/site/zq/jqq.htm")

# The command-line splitter carries the same icon and a version of its own.
configure_file(data/windows/quorvella-split.rc ${CMAKE_CURRENT_BINARY_DIR}/resources/quorvella-split.rc @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/resources/quorvella-split.rc PROPERTIES
  OBJECT_DEPENDS "${icon_file}")
target_sources(quorvella-split PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/resources/quorvella-split.rc)

add_executable(quorvella WIN32 src/win32/main.cpp src/values/global_new.cpp
  ${CMAKE_CURRENT_BINARY_DIR}/resources/quorvella.rc)
target_link_libraries(quorvella PRIVATE quorvella_win32)
target_link_options(quorvella PRIVATE -municode -static)
target_include_directories(quorvella PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/resources)
