# GoogleTest and GoogleMock built from the system's sources (Debian package
# googletest) for a cross build, where the build machine's libraries do not fit.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)

# Their sources are not held to this project's warning flags, and their
# headers are marked as system headers so that they do not trip those flags
# in the tests. The sources define the GTest:: names that find_package gives.
get_directory_property(tul_project_compile_options COMPILE_OPTIONS)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "")
add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "${tul_project_compile_options}")
foreach(library gtest gtest_main gmock gmock_main)
  get_target_property(headers ${library} INTERFACE_INCLUDE_DIRECTORIES)
  set_target_properties(${library} PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${headers}")
endforeach()
