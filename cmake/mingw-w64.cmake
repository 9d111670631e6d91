# Cross build for 64-bit Windows with Debian's MinGW-w64 (the posix thread model, which
# std::thread and std::mutex need):
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DVERTIX_BUILD_UI=OFF
# or, with the Qt program, -DVERTIX_QT_WINDOWS=<folder of scripts/build-windows-qt>.
# The programs are linked statically, so each .exe runs alone on Windows. Build-time tools and
# tests run under Wine (cmake/wine-run) with a Wine prefix inside the build folder.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VERTIX_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VERTIX_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VERTIX_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${VERTIX_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VERTIX_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-run;${CMAKE_BINARY_DIR}/wine")

# The Qt cross-built for Windows by scripts/build-windows-qt, when VERTIX_QT_WINDOWS names its
# folder: its libraries and CMake packages are searched there, and its build tools (moc, rcc,
# uic) are the host's Qt of the same version.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VERTIX_QT_WINDOWS)
if(VERTIX_QT_WINDOWS)
  list(APPEND CMAKE_FIND_ROOT_PATH ${VERTIX_QT_WINDOWS})
  set(QT_HOST_PATH /usr)
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
endif()
