cmake_minimum_required(VERSION 3.25)
# cmake -DSRC=<src dir> -DMODEL=<model .cc files, ;-separated>
#       -DUPPER=<folders of the floor above, lowest first, ;-separated>
#       -P CheckModelFloor.cmake
#
# Fails when a file of the model floor, or a header it includes (followed
# through every project header), includes an X header or a header of a folder
# of the floor above; when a file of one model layer (objects < csg < files < export)
# includes a header of a layer above its own; and when a file of a folder of
# the floor above includes a header of a folder that comes after its own in
# UPPER.

set(_layers objects csg files export)

set(_faults "")
set(_seen "")
set(_queue "")
foreach(_file IN LISTS MODEL)
  file(RELATIVE_PATH _rel "${SRC}" "${_file}")
  list(APPEND _queue "${_rel}")
endforeach()

while(_queue)
  list(POP_FRONT _queue _rel)
  if(_rel IN_LIST _seen)
    continue()
  endif()
  list(APPEND _seen "${_rel}")
  string(REGEX MATCH "^[^/]+" _own_folder "${_rel}")
  list(FIND _layers "${_own_folder}" _own_rank)
  file(STRINGS "${SRC}/${_rel}" _lines REGEX "^[ \t]*#[ \t]*include")
  foreach(_line IN LISTS _lines)
    if(_line MATCHES "<X11/([^>]+)>")
      list(APPEND _faults "${_rel}: includes <X11/${CMAKE_MATCH_1}>")
    elseif(_line MATCHES "\"([^\"]+)\"")
      set(_inc "${CMAKE_MATCH_1}")
      string(REGEX MATCH "^[^/]+" _inc_folder "${_inc}")
      list(FIND _layers "${_inc_folder}" _inc_rank)
      if(_inc_folder IN_LIST UPPER)
        list(APPEND _faults "${_rel}: includes \"${_inc}\" of the floor above")
      elseif(_own_rank GREATER_EQUAL 0 AND _inc_rank GREATER _own_rank)
        list(APPEND _faults "${_rel}: includes \"${_inc}\" of a model layer above its own")
        list(APPEND _queue "${_inc}")
      elseif(EXISTS "${SRC}/${_inc}")
        list(APPEND _queue "${_inc}")
      endif()
    endif()
  endforeach()
endwhile()

# The floor above: each folder includes only the model and the folders
# before it.
set(_upper_count 0)
foreach(_folder IN LISTS UPPER)
  list(FIND UPPER "${_folder}" _own_rank)
  file(GLOB _files "${SRC}/${_folder}/*.cc" "${SRC}/${_folder}/*.h")
  foreach(_file IN LISTS _files)
    file(RELATIVE_PATH _rel "${SRC}" "${_file}")
    math(EXPR _upper_count "${_upper_count} + 1")
    file(STRINGS "${_file}" _lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(_line IN LISTS _lines)
      if(_line MATCHES "\"([^/\"]+)/[^\"]+\"")
        list(FIND UPPER "${CMAKE_MATCH_1}" _inc_rank)
        if(_inc_rank GREATER _own_rank)
          string(REGEX MATCH "\"[^\"]+\"" _inc "${_line}")
          list(APPEND _faults "${_rel}: includes ${_inc} of a folder above its own")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(_faults)
  list(LENGTH _faults _count)
  string(REPLACE ";" "\n  " _text "${_faults}")
  message(FATAL_ERROR "${_count} floor include faults:\n  ${_text}")
endif()
list(LENGTH _seen _count)
message(STATUS "model floor: ${_count} files, no X, upper-floor or upward layer includes; "
               "floor above: ${_upper_count} files, no include of a folder above their own")
