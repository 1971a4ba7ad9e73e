# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the POSIX-threads flavour, which
# std::thread and std::mutex need). Everything is linked statically, so the programs need no DLL
# of the compiler beside them. The tests run under Wine (scripts/wine-run: a throw-away prefix per
# test program). HL_WINDOWS_PREFIX names the libraries scripts/windows-deps built.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(HL_MINGW_HOST x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${HL_MINGW_HOST}-gcc-posix)
set(CMAKE_CXX_COMPILER ${HL_MINGW_HOST}-g++-posix)
set(CMAKE_RC_COMPILER ${HL_MINGW_HOST}-windres)

list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES HL_WINDOWS_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/${HL_MINGW_HOST} ${HL_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static libraries first (zlib's import library sits beside its static one).
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
set(OPENSSL_USE_STATIC_LIBS TRUE)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run)
