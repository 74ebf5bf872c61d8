# 32-bit x86 Linux (i686), run under qemu-user; the static programs also run natively on x86-64.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TUL_CROSS_TRIPLE i686-linux-gnu)
set(TUL_CROSS_QEMU qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
