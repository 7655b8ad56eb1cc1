# HVX_Utility: the windows and panels as a library (the tests drive the same
# windows), and the program.
add_library(hvx_utility_ui STATIC
  about/sub_about.cpp
  aiao/channel_group.cpp
  aiao/channel_layout.cpp
  aiao/hex_field.cpp
  aiao/sub_aiao.cpp
  app/hvx_application.cpp
  app/utility_windows.cpp
  art/art.cpp
  boardconfig/sub_boardconfig.cpp
  common/column_headings.cpp
  common/design_layout.cpp
  common/list_selection.cpp
  common/node_chooser.cpp
  common/refresh_timers.cpp
  common/emcy_view.cpp
  common/io_window.cpp
  common/text_view.cpp
  common/widgets.cpp
  common/window_placement.cpp
  dialogs/qt_dialogs.cpp
  dido/lamp.cpp
  dido/lamp_group.cpp
  dido/lamp_layout.cpp
  dido/sub_dido.cpp
  mainwindow/description_menu.cpp
  mainwindow/file_buttons.cpp
  mainwindow/hvx_utility.cpp
  mainwindow/network_tree.cpp
  mainwindow/status_line.cpp
  mainwindow/tree_views.cpp
  nodeconfig/sub_nodeconfig.cpp
  panels/grp_emcy.cpp
  panels/grp_nodeemcy.cpp
  panels/grp_nodepara.cpp
  panels/grp_noderx.cpp
  panels/grp_nodetx.cpp
  panels/grp_pdocobid.cpp
  panels/grp_pdomap.cpp
  panels/grp_pdopara.cpp
  panels/grp_rxdata.cpp
  panels/grp_sync.cpp
  panels/grp_synccobid.cpp
  panels/grp_txdata.cpp
  panels/pag_pdosdo.cpp
  panels/sdo_descriptions.cpp)
target_include_directories(hvx_utility_ui PUBLIC
  ${CMAKE_CURRENT_SOURCE_DIR}
  ${PROJECT_SOURCE_DIR}/library)
# The master library's exports are resolved where the windows are linked into
# a program: the real libHALVEX.so for HVX_Utility, the fake for the tests.
target_link_libraries(hvx_utility_ui PUBLIC
  hvx_utility_commissioning hvx_utility_lineview Qt6::Widgets)

add_executable(HVX_Utility main.cpp)
target_link_libraries(HVX_Utility PRIVATE hvx_utility_ui)
if(TARGET HALVEX)
  # The static libraries under the windows call the master library but come
  # after it on the link line: keep it whether or not the program's own
  # objects call it first.
  target_link_libraries(HVX_Utility PRIVATE HALVEX)
  target_link_options(HVX_Utility PRIVATE -Wl,--no-as-needed)
else()
  message(STATUS "HVX_Utility: the master library target HALVEX is not part of this tree yet; "
                 "the program is not built")
  set_target_properties(HVX_Utility PROPERTIES EXCLUDE_FROM_ALL ON)
endif()
