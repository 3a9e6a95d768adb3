# Imported target Kivo::X11: the X libraries the program calls (Xlib, the
# Intrinsics, Athena widgets, Xmu, XShape/Xext and XTest).

find_package(PkgConfig REQUIRED)
pkg_check_modules(KIVO_XLIBS REQUIRED IMPORTED_TARGET
                  xaw7 xmu xt x11 xext xtst)

add_library(Kivo::X11 INTERFACE IMPORTED)
target_link_libraries(Kivo::X11 INTERFACE PkgConfig::KIVO_XLIBS)
