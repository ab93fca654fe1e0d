# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (the posix thread model, which
# std::thread and std::mutex need), and runs the results under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(STRCRYPT_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${STRCRYPT_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${STRCRYPT_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${STRCRYPT_MINGW_TRIPLE}-windres)

# Libraries, headers and packages come from the MinGW sysroot only; programs (python3, wine)
# from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${STRCRYPT_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The one exception: CLI11 is header-only and installed once, under /usr, for every target.
set(CLI11_DIR ${CMAKE_CURRENT_LIST_DIR}/cross/CLI11)

# Single .exe files that need nothing beyond the DLLs every Windows has.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Runs the tests under Wine, in a fresh Wine prefix unless STRCRYPT_WINEPREFIX names one.
get_filename_component(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run
                       ABSOLUTE)
