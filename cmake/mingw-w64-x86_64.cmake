# Cross build for 64-bit Windows with Debian's mingw-w64 (the POSIX threads flavour, which
# std::thread needs), tested under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw}-windres)
set(CMAKE_AR ${mingw}-gcc-ar-posix)
set(CMAKE_RANLIB ${mingw}-gcc-ranlib-posix)
# The system's mingw libraries, and ours that scripts/windows-deps cross-builds.
if(NOT KV7_WINDOWS_DEPS)
  get_filename_component(KV7_WINDOWS_DEPS ${CMAKE_CURRENT_LIST_DIR}/../build-windows/deps ABSOLUTE)
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${mingw} ${KV7_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Only static libraries: a program must run on a bare Windows, without DLLs of ours beside it.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
# The runtime libraries go into every executable and DLL.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# Tests run under Wine; the prefix lives in the build folder.
set(KV7_WINE ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run)
if(EXISTS ${KV7_WINE})
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KV7_WINE})
endif()
