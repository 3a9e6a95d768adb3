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
