# The program's sources by floor (see src/CMakeLists.txt), for the build and
# for the fuzz project: KIVO_MODEL_SOURCES, KIVO_UI_SOURCES (without main)
# and KIVO_UPPER_FOLDERS; the model's by layer, lowest first:
# KIVO_MODEL_LAYERS and KIVO_MODEL_<layer>_SOURCES; the floor above's by
# folder, lowest first: KIVO_UI_<folder>_SOURCES. Set KIVO_SOURCE_ROOT to
# src/ first.
#
# Every file of a model folder is on the model floor, every file of an upper
# folder on the floor above.

# Each layer of the model calls only the layers before it here.
set(KIVO_MODEL_LAYERS objects csg files export)
# The floor above, in layers too: each folder calls only the folders before
# it here (a lower one reaches a higher one through function pointers that
# the application fills, Register_Window_Hooks in app/window_hooks.h).
# Widgets; what every window and dialog shares; views; editing; the object,
# layer and light dialogs; the windows and dialogs of the export, CSG and
# file subsystems; the application shell.
set(KIVO_UPPER_FOLDERS widgets dialogs view edit object_dialogs export_dialogs csg_windows
    file_menus app)

set(KIVO_MODEL_SOURCES "")
set(KIVO_UI_SOURCES "")
foreach(_dir IN LISTS KIVO_MODEL_LAYERS)
  file(GLOB KIVO_MODEL_${_dir}_SOURCES CONFIGURE_DEPENDS "${KIVO_SOURCE_ROOT}/${_dir}/*.cc")
  list(APPEND KIVO_MODEL_SOURCES ${KIVO_MODEL_${_dir}_SOURCES})
endforeach()
foreach(_dir IN LISTS KIVO_UPPER_FOLDERS)
  file(GLOB KIVO_UI_${_dir}_SOURCES CONFIGURE_DEPENDS "${KIVO_SOURCE_ROOT}/${_dir}/*.cc")
  list(REMOVE_ITEM KIVO_UI_${_dir}_SOURCES "${KIVO_SOURCE_ROOT}/app/main.cc")
  list(APPEND KIVO_UI_SOURCES ${KIVO_UI_${_dir}_SOURCES})
endforeach()
