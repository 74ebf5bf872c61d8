# 32-bit ARM Linux with hardware floating point (armhf), run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(TUL_CROSS_TRIPLE arm-linux-gnueabihf)
set(TUL_CROSS_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
