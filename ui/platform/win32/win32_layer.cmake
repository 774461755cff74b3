# The Windows layer, on the Win32 API alone. The templates and strings are
# generated from the same JSON descriptions the Linux build reads, and
# compiled with windres together with the icon (made from the same picture),
# the manifest and the version.
enable_language(RC)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

target_sources(terrafold_ui PRIVATE
  platform/win32/application_name.cpp
  platform/win32/dialog_window.cpp
  platform/win32/file_chooser.cpp
  platform/win32/files_chooser.cpp
  platform/win32/message_boxes.cpp
  platform/win32/questions.cpp
  platform/win32/string_table.cpp
  platform/win32/system_menu.cpp
  platform/win32/tone_beeper.cpp
  platform/win32/utf16.cpp
  platform/win32/window_title.cpp
)
target_compile_definitions(terrafold_ui PUBLIC UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
target_link_libraries(terrafold_ui PUBLIC comdlg32 comctl32)

set(resource_folder ${CMAKE_CURRENT_BINARY_DIR}/resources)
set(win32_resource_tools ${CMAKE_CURRENT_SOURCE_DIR}/platform/win32/resources)
set(TERRAFOLD_ICON_FILE ${resource_folder}/terrafold.ico)
add_custom_command(
  OUTPUT ${TERRAFOLD_ICON_FILE}
  COMMAND Python3::Interpreter ${win32_resource_tools}/make_icon_file.py
          ${CMAKE_CURRENT_SOURCE_DIR}/resources/terrafold_icon.bmp ${TERRAFOLD_ICON_FILE}
  DEPENDS ${win32_resource_tools}/make_icon_file.py ${CMAKE_CURRENT_SOURCE_DIR}/resources/terrafold_icon.bmp
  COMMENT "Making the application icon")
add_custom_command(
  OUTPUT ${resource_folder}/dialog_resources.rc
  COMMAND Python3::Interpreter ${win32_resource_tools}/make_dialog_resources.py ${resource_folder}/dialog_resources.rc
          ${CMAKE_CURRENT_SOURCE_DIR}/resources/strings.json ${CMAKE_CURRENT_SOURCE_DIR}/resources/main_dialog.json
          ${resource_folder}/about_dialog.json
  DEPENDS ${win32_resource_tools}/make_dialog_resources.py ${CMAKE_CURRENT_SOURCE_DIR}/resources/strings.json
          ${CMAKE_CURRENT_SOURCE_DIR}/resources/main_dialog.json ${resource_folder}/about_dialog.json
  COMMENT "Writing the dialog templates as a resource script")
configure_file(${win32_resource_tools}/terrafold.rc.in ${resource_folder}/terrafold.rc @ONLY)
set_source_files_properties(${resource_folder}/terrafold.rc PROPERTIES
  OBJECT_DEPENDS "${TERRAFOLD_ICON_FILE};${resource_folder}/dialog_resources.rc;${win32_resource_tools}/terrafold.manifest")

# The resources go into every program that shows the dialogs: the tool and
# its UI tests. A static library's resource object would be left out by the
# linker, nothing referring to it.
add_library(terrafold_resources OBJECT ${resource_folder}/terrafold.rc)
target_include_directories(terrafold_resources PRIVATE ${resource_folder})

add_executable(terrafold WIN32 platform/win32/main.cpp)
# wWinMain: the program starts from the wide-character entry point.
target_link_options(terrafold PRIVATE -municode)
target_link_libraries(terrafold PRIVATE terrafold_ui terrafold_resources terrafold_warnings)
install(TARGETS terrafold RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The installer shows the program's icon too.
set_target_properties(terrafold PROPERTIES TERRAFOLD_ICON_FILE ${TERRAFOLD_ICON_FILE})

# The convert window, over the same layer (its logic is terrafold_convert_ui):
# the program loads the conversion module as terrafold-cli does.
# Its icon is made from its own picture the way the tool's is; its window's
# resources go into the tests too, the program's own (manifest, version)
# only into the program.
set(TERRAFOLD_CONVERT_ICON_FILE ${resource_folder}/terrafold-convert.ico)
add_custom_command(
  OUTPUT ${TERRAFOLD_CONVERT_ICON_FILE}
  COMMAND Python3::Interpreter ${win32_resource_tools}/make_icon_file.py
          ${CMAKE_CURRENT_SOURCE_DIR}/resources/convert_icon.bmp ${TERRAFOLD_CONVERT_ICON_FILE}
  DEPENDS ${win32_resource_tools}/make_icon_file.py ${CMAKE_CURRENT_SOURCE_DIR}/resources/convert_icon.bmp
  COMMENT "Making the convert window's icon")
add_custom_command(
  OUTPUT ${resource_folder}/convert_dialog_resources.rc
  COMMAND Python3::Interpreter ${win32_resource_tools}/make_dialog_resources.py
          ${resource_folder}/convert_dialog_resources.rc --dialogs-only
          ${CMAKE_CURRENT_SOURCE_DIR}/resources/convert_dialog.json
  DEPENDS ${win32_resource_tools}/make_dialog_resources.py ${CMAKE_CURRENT_SOURCE_DIR}/resources/convert_dialog.json
  COMMENT "Writing the convert window's template as a resource script")
configure_file(${win32_resource_tools}/convert_window.rc.in ${resource_folder}/convert_window.rc @ONLY)
set_source_files_properties(${resource_folder}/convert_window.rc PROPERTIES
  OBJECT_DEPENDS "${TERRAFOLD_CONVERT_ICON_FILE};${resource_folder}/convert_dialog_resources.rc")
add_library(terrafold_convert_resources OBJECT ${resource_folder}/convert_window.rc)
target_include_directories(terrafold_convert_resources PRIVATE ${resource_folder})
configure_file(${win32_resource_tools}/terrafold_convert.rc.in ${resource_folder}/terrafold_convert.rc @ONLY)
set_source_files_properties(${resource_folder}/terrafold_convert.rc PROPERTIES
  OBJECT_DEPENDS "${win32_resource_tools}/terrafold.manifest")

add_executable(terrafold-convert WIN32 platform/win32/convert_main.cpp ${resource_folder}/terrafold_convert.rc)
target_link_options(terrafold-convert PRIVATE -municode)
target_link_libraries(terrafold-convert PRIVATE terrafold_convert_ui terrafold_convert_resources terrafold_dem_loader
                      terrafold_warnings)
add_dependencies(terrafold-convert terrafold_dem_module)
install(TARGETS terrafold-convert RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
