# Compiler flags shared by every target of the project.

add_compile_options(-Wall -Wextra)

if(KIVO_SANITIZE)
  set(_kivo_san_flags
      -fsanitize=address,undefined
      -fno-omit-frame-pointer
      -fno-sanitize-recover=undefined)
  add_compile_options(${_kivo_san_flags})
  add_link_options(${_kivo_san_flags})
  message(STATUS "Kivo: building with AddressSanitizer and UndefinedBehaviorSanitizer")
endif()

# GCC 12.2 at -O2 miscompiles "x = (float)x; y = (float)y;" on neighbouring
# doubles: the basic-block vectoriser pairs them and drops the rounding to
# single precision, so values that older scene files hold as floats are read
# back as doubles. The optimised build must behave as the debug build does.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-fno-tree-slp-vectorize)
endif()
