# Windows build settings (MinGW-w64 cross build).
# The program's own texts are UTF-8 source and single-byte Windows-1252 in the executable,
# as the ANSI functions of the system expect them.
add_compile_options(-fexec-charset=CP1252 -DWIN32_LEAN_AND_MEAN -DNOMINMAX -D_WIN32_WINNT=0x0601)
# One self-contained executable: no MinGW runtime DLLs beside it.
add_link_options(-static)
# The header names the oldest Windows the program loads on: it imports functions that exist from
# Vista (6.0) on, which the linker's default of 4.0 would hide until a call fails.
add_link_options(-Wl,--major-subsystem-version,6 -Wl,--minor-subsystem-version,0)
# The shipped 32-bit build carries no debug sections; its suites run the same programs, so what
# ships is what they tested.
option(CLEANER_STRIP "Link the programs without debug sections and symbols" OFF)
if(CLEANER_STRIP)
  add_link_options(-s)
endif()

if(CMAKE_CROSSCOMPILING)
  # Test binaries run under Wine (scripts/wine-run picks the 64- or 32-bit loader); without
  # scripts/test-windows, which shares one prefix, every build folder has its own.
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/wine-run)
endif()

# Asio is header-only and the same for every OS; the cross compiler must not see the rest of
# the host's /usr/include, so only Asio is offered to it.
set(CLEANER_ASIO_INCLUDE ${CMAKE_BINARY_DIR}/asio-include)
if(EXISTS /usr/include/asio.hpp AND NOT EXISTS ${CLEANER_ASIO_INCLUDE}/asio.hpp)
  file(MAKE_DIRECTORY ${CLEANER_ASIO_INCLUDE})
  file(CREATE_LINK /usr/include/asio.hpp ${CLEANER_ASIO_INCLUDE}/asio.hpp SYMBOLIC)
  file(CREATE_LINK /usr/include/asio ${CLEANER_ASIO_INCLUDE}/asio SYMBOLIC)
endif()
include_directories(SYSTEM ${CLEANER_ASIO_INCLUDE})
