# The part of the two Windows toolchain files that they share: Debian's mingw-w64 for the
# processor they name. The posix thread model's library has the std::mutex GoogleTest needs;
# linked statically, the program still needs only system DLLs.
set(CMAKE_SYSTEM_NAME Windows)

set(PERIMO_MINGW_PREFIX ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${PERIMO_MINGW_PREFIX}-gcc-posix ${PERIMO_MINGW_PREFIX}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${PERIMO_MINGW_PREFIX}-g++-posix ${PERIMO_MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${PERIMO_MINGW_PREFIX}-windres REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${PERIMO_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
