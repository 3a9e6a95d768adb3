# The program's sources by floor (see src/CMakeLists.txt), for the build and
# for the fuzz project: KIVO_MODEL_SOURCES, KIVO_UI_SOURCES (without main)
# and KIVO_UPPER_FILES_IN_MODEL_FOLDERS; the model's by layer, lowest first:
# KIVO_MODEL_LAYERS and KIVO_MODEL_<layer>_SOURCES. Set KIVO_SOURCE_ROOT to
# src/ first.
#
# A file of src/objects, src/files, src/csg or src/export is on the model
# floor unless it is listed here.

set(KIVO_UPPER_FILES_IN_MODEL_FOLDERS
    objects/dialog_utils.cc
    objects/object_commands.cc
    objects/user_bases.cc
    files/autosave.cc
    files/defaults_dialogs.cc
    files/load.cc
    files/off_menus.cc
    files/save.cc
    files/view_size.cc
    csg/aggregate_window.cc
    csg/clear_attributes_dialog.cc
    csg/csg_complete.cc
    csg/csg_interaction.cc
    csg/csg_progress.cc
    csg/csg_tree_list.cc
    csg/csg_tree_widgets.cc
    csg/csg_window.cc
    csg/object_name_dialog.cc
    csg/reference_point.cc
    export/export.cc
    export/preview.cc
    export/preview_dialog.cc
    export/radiance_dialog.cc
    export/renderman_dialog.cc
    export/vrml_proto.cc)

# Each layer of the model calls only the layers before it here.
set(KIVO_MODEL_LAYERS objects csg files export)

set(KIVO_MODEL_SOURCES "")
set(KIVO_UI_SOURCES "")
foreach(_dir IN LISTS KIVO_MODEL_LAYERS)
  set(KIVO_MODEL_${_dir}_SOURCES "")
  file(GLOB _sources CONFIGURE_DEPENDS "${KIVO_SOURCE_ROOT}/${_dir}/*.cc")
  foreach(_src IN LISTS _sources)
    file(RELATIVE_PATH _rel "${KIVO_SOURCE_ROOT}" "${_src}")
    if(_rel IN_LIST KIVO_UPPER_FILES_IN_MODEL_FOLDERS)
      list(APPEND KIVO_UI_SOURCES "${_src}")
    else()
      list(APPEND KIVO_MODEL_SOURCES "${_src}")
      list(APPEND KIVO_MODEL_${_dir}_SOURCES "${_src}")
    endif()
  endforeach()
endforeach()
foreach(_dir app view edit widgets)
  file(GLOB _sources CONFIGURE_DEPENDS "${KIVO_SOURCE_ROOT}/${_dir}/*.cc")
  list(APPEND KIVO_UI_SOURCES ${_sources})
endforeach()
list(REMOVE_ITEM KIVO_UI_SOURCES "${KIVO_SOURCE_ROOT}/app/main.cc")
