# The Linux layer: Qt Widgets, and Qt Multimedia for the command tone. The
# templates, strings and icon are compiled in as Qt resources.
find_package(Qt6 REQUIRED COMPONENTS Widgets Multimedia)

configure_file(resources/terrafold.qrc.in resources/terrafold.qrc @ONLY)

target_sources(terrafold_ui PRIVATE
  platform/qt/application_name.cpp
  platform/qt/dialog_template.cpp
  platform/qt/dialog_units.cpp
  platform/qt/dialog_window.cpp
  # Its header is in the layer's include folder, where AUTOMOC looks only when named.
  platform/qt/include/platform_layer/native_dialog.h
  platform/qt/file_chooser.cpp
  platform/qt/files_chooser.cpp
  platform/qt/message_boxes.cpp
  platform/qt/questions.cpp
  platform/qt/resources.cpp
  platform/qt/system_bell.cpp
  platform/qt/system_menu.cpp
  platform/qt/tone_beeper.cpp
  platform/qt/window_title.cpp
  ${CMAKE_CURRENT_BINARY_DIR}/resources/terrafold.qrc
)
set_target_properties(terrafold_ui PROPERTIES AUTOMOC ON AUTORCC ON)
target_link_libraries(terrafold_ui PUBLIC Qt6::Widgets PRIVATE Qt6::Multimedia)

add_executable(terrafold platform/qt/main.cpp)
target_link_libraries(terrafold PRIVATE terrafold_ui terrafold_version terrafold_warnings)
install(TARGETS terrafold RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The convert window, over the same layer (its logic is terrafold_convert_ui):
# the program loads the conversion module as terrafold-cli does.
add_executable(terrafold-convert platform/qt/convert_main.cpp)
target_link_libraries(terrafold-convert PRIVATE terrafold_convert_ui terrafold_dem_loader terrafold_version
                      terrafold_warnings)
add_dependencies(terrafold-convert terrafold_dem_module)
install(TARGETS terrafold-convert RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
