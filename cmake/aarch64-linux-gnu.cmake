# 64-bit ARM Linux (aarch64), run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(TUL_CROSS_TRIPLE aarch64-linux-gnu)
set(TUL_CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
