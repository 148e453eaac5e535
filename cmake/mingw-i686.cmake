# The 32-bit shipping cross build.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CLEANER_MINGW_PREFIX i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
