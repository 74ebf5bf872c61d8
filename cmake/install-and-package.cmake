# What `cmake --install` puts in place, and the packages CPack makes of it: a
# Debian package on Linux, a zip for Windows.
include(GNUInstallDirs)

set(CPACK_PACKAGE_NAME tul)
set(CPACK_PACKAGE_VENDOR "the TUL authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "factor one number into primes on a text console")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  install(TARGETS tul tul-factor RUNTIME DESTINATION .)
  # The texts for Windows users, with the line ends that Notepad expects.
  foreach(text docs/windows-readme.txt:README.txt LICENSE:LICENSE.txt)
    string(REPLACE ":" ";" text ${text})
    list(GET text 0 source)
    list(GET text 1 name)
    file(READ ${PROJECT_SOURCE_DIR}/${source} content)
    string(REPLACE "\n" "\r\n" content "${content}")
    file(WRITE ${PROJECT_BINARY_DIR}/windows/${name} "${content}")
    install(FILES ${PROJECT_BINARY_DIR}/windows/${name} DESTINATION .)
  endforeach()
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_PACKAGE_FILE_NAME tul-${PROJECT_VERSION}-win64)
  else()
    set(CPACK_PACKAGE_FILE_NAME tul-${PROJECT_VERSION}-win32)
  endif()
  set(CPACK_GENERATOR ZIP)
else()
  install(TARGETS tul tul-factor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  foreach(page tul tul-factor)
    configure_file(${PROJECT_SOURCE_DIR}/docs/${page}.1.in ${PROJECT_BINARY_DIR}/${page}.1 @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/${page}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()

  # The Debian copyright file, in the machine-readable format, from LICENSE:
  # its copyright line and the permission text that follows it.
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE license_text)
  string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" copyright_line "${license_text}")
  set(copyright_holders ${CMAKE_MATCH_1})
  string(FIND "${license_text}" "Permission is hereby granted" permission_start)
  string(SUBSTRING "${license_text}" ${permission_start} -1 permission_text)
  string(STRIP "${permission_text}" permission_text)
  string(REGEX REPLACE "\n\n" "\n.\n" permission_text "${permission_text}")
  string(REGEX REPLACE "\n" "\n " permission_text "${permission_text}")
  file(WRITE ${PROJECT_BINARY_DIR}/debian/copyright
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
    "Upstream-Name: tul\n"
    "\n"
    "Files: *\n"
    "Copyright: ${copyright_holders}\n"
    "License: Expat\n"
    " ${permission_text}\n")
  install(FILES ${PROJECT_BINARY_DIR}/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "TUL authors <tul@example.org>")
  set(CPACK_DEBIAN_PACKAGE_SECTION math)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # Nor do GMP and GMP-ECM have one: tul-factor opens them for numbers past
  # 2^128 - 1. A library's package is named by its SONAME, as Debian names
  # them: libgmp.so.10 is in libgmp10.
  if(TUL_BIG_NUMBERS)
    foreach(soname ${TUL_GMP_SONAME} ${TUL_ECM_SONAME})
      if(soname MATCHES "^(lib[^.]+)\\.so\\.([0-9]+)$")
        set(library_name ${CMAKE_MATCH_1})
        set(library_version ${CMAKE_MATCH_2})
        if(library_name MATCHES "[0-9]$")  # libfoo2.so.3 is in libfoo2-3
          set(library_version -${library_version})
        endif()
        list(APPEND big_number_packages ${library_name}${library_version})
      endif()
    endforeach()
    string(REPLACE ";" ", " CPACK_DEBIAN_PACKAGE_DEPENDS "${big_number_packages}")
  endif()
  # The terminfo library is opened when the screen is cleared, so no ELF
  # entry names it; without it the clear is the ECMA-48 one.
  if(TUL_TERMINFO_LOADS AND TUL_TERMINFO_SONAME MATCHES "^(lib[^.]+)\\.so\\.([0-9]+)$")
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS ${CMAKE_MATCH_1}${CMAKE_MATCH_2})
  endif()
  set(CPACK_PACKAGE_DESCRIPTION "TUL asks for one positive whole number below 9,000,000,000,000,000,000 and
prints its prime factors with their exponents and the product multiplied
back up as a check. It runs on a text console, with Italian messages.
tul-factor factors many 64-bit numbers at once, in the manner of factor.")
  # The manual pages compressed, a changelog and lintian's overrides, as
  # Debian wants them; the overrides read the programs with objdump.
  set(CPACK_TUL_PROGRAMS tul tul-factor)
  set(CPACK_TUL_OBJDUMP ${CMAKE_OBJDUMP})
  set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian-package-files.cmake)
endif()

include(CPack)
