# The part every Linux cross toolchain file shares: Debian's cross compiler
# for TUL_CROSS_TRIPLE, static programs (no target libraries are needed to run
# them) and qemu-user as the emulator, so ctest runs on the build machine.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${TUL_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${TUL_CROSS_TRIPLE}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${TUL_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

find_program(TUL_QEMU ${TUL_CROSS_QEMU} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TUL_QEMU})
