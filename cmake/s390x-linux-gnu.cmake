# 64-bit big-endian IBM Z Linux (s390x), run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(TUL_CROSS_TRIPLE s390x-linux-gnu)
set(TUL_CROSS_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
