# Writes build_info.h: the version and the build the programs name for
# --version.  Run at every build (cmake -P), so the build follows the checkout
# without a new configure; the header is only rewritten when it changes.
# The version is the tree's (cmake/tree_version.cmake), as the package has it.
#
# Inputs: SOURCE_DIR, OUTPUT, VERSION (the release), and BUILD (a fixed build
# name given at configure time, for example by a distribution building from a
# tarball).
include(${CMAKE_CURRENT_LIST_DIR}/tree_version.cmake)
toolshac_tree_version(${SOURCE_DIR} ${VERSION} VERSION)
if(NOT BUILD)
  set(BUILD "from a source tarball (no git)")
  find_program(GIT git)
  if(GIT)
    # Only the source tree's own history counts, not that of a repository
    # the tree happens to be unpacked in.
    execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} rev-parse --show-toplevel
                    OUTPUT_VARIABLE top RESULT_VARIABLE failed
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT failed)
      file(REAL_PATH "${top}" top)
      file(REAL_PATH "${SOURCE_DIR}" source)
    endif()
    if(NOT failed AND top STREQUAL source)
      execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} describe --tags --always --dirty
                      OUTPUT_VARIABLE described RESULT_VARIABLE failed
                      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      if(NOT failed AND described)
        set(BUILD "git ${described}")
      endif()
    endif()
  endif()
endif()
string(REPLACE "\\" "\\\\" BUILD "${BUILD}")
string(REPLACE "\"" "\\\"" BUILD "${BUILD}")
set(text "// Written by cmake/build_info.cmake at build time.\n")
string(APPEND text "#pragma once\n")
string(APPEND text "#define TOOLSHAC_VERSION \"${VERSION}\"\n")
string(APPEND text "#define TOOLSHAC_BUILD \"${BUILD}\"\n")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUTPUT} "${text}")
endif()
