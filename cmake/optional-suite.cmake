# Whether an optional suite (tests, benchmarks) is built, from its AUTO/ON/OFF
# option and whether its libraries were found.
#
# tul_want_suite(<option> <found> <libraries> <packages> <result>) sets <result>
# to TRUE or FALSE. ON with the libraries missing stops the configuration and
# names the packages; AUTO builds the suite only in the top-level project and
# says in one line what it skipped and why.
function(tul_want_suite option found libraries packages result)
  set(choice "${${option}}")
  if(choice STREQUAL "AUTO")
    if(NOT CMAKE_SOURCE_DIR STREQUAL PROJECT_SOURCE_DIR)
      set(${result} FALSE PARENT_SCOPE)
    elseif(found)
      set(${result} TRUE PARENT_SCOPE)
    else()
      message(STATUS "${option}: skipped, needs ${libraries} (Debian: ${packages})")
      set(${result} FALSE PARENT_SCOPE)
    endif()
  elseif(choice)
    if(NOT found)
      message(FATAL_ERROR "${option} is ON and needs ${libraries}: not found (Debian: ${packages})")
    endif()
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()
