# Run by CPack in the Debian package's staging folder before it is packed: the
# manual page compressed and a changelog for the packaged version, both with
# gzip's highest compression and no time stamp, as Debian policy asks.
set(root ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(changelog ${root}/share/doc/${CPACK_PACKAGE_NAME}/changelog)

string(TIMESTAMP release_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${changelog}
  "${CPACK_PACKAGE_NAME} (${CPACK_PACKAGE_VERSION}) stable; urgency=medium\n"
  "\n"
  "  * Release ${CPACK_PACKAGE_VERSION}.\n"
  "\n"
  " -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${release_date}\n")

foreach(file ${root}/share/man/man1/${CPACK_PACKAGE_NAME}.1 ${changelog})
  execute_process(COMMAND gzip -9nf ${file} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${file} failed")
  endif()
endforeach()
