# 64-bit Windows (package g++-mingw-w64-x86-64).
set(SUMGRID_MINGW_ARCH x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
