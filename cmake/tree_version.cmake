# The version of the source tree: the release named in CMakeLists.txt plus
# what git knows of the commits since, shaped so that a later commit always
# compares greater under Debian's version rules (dpkg --compare-versions):
#
#   1.2+N.gHASH             N commits after the one that set "VERSION 1.2"
#                           in CMakeLists.txt; no tag is needed
#   1.2+0~gitSTAMP.gHASH    a shallow clone, whose history cannot be
#                           counted: STAMP is the commit's time (UTC,
#                           YYYYMMDDhhmmss).  Sorts below every counted
#                           build of the release, above the bare release
#   1.2                     no git, or not the tree's own repository
#
# Used at configure time (the package's version) and at build time
# (--version), so both name the same.
function(toolshac_tree_version source_dir release out_var)
  set(version ${release})
  find_program(TOOLSHAC_GIT git)
  if(TOOLSHAC_GIT)
    set(git ${TOOLSHAC_GIT} -C ${source_dir})
    # Only the source tree's own history counts, not that of a repository
    # the tree happens to be unpacked in.
    execute_process(COMMAND ${git} rev-parse --show-toplevel
                    OUTPUT_VARIABLE top RESULT_VARIABLE failed
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT failed)
      file(REAL_PATH "${top}" top)
      file(REAL_PATH "${source_dir}" source)
      if(NOT top STREQUAL source)
        set(failed 1)
      endif()
    endif()
    if(NOT failed)
      execute_process(COMMAND ${git} rev-parse --short=7 HEAD
                      OUTPUT_VARIABLE hash RESULT_VARIABLE failed
                      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
    if(NOT failed)
      execute_process(COMMAND ${git} rev-parse --is-shallow-repository
                      OUTPUT_VARIABLE shallow OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      if(shallow STREQUAL "true")
        set(ENV{TZ} UTC)
        execute_process(COMMAND ${git} log -1 --format=%cd --date=format-local:%Y%m%d%H%M%S
                        OUTPUT_VARIABLE stamp OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        set(version "${release}+0~git${stamp}.g${hash}")
      else()
        # The commit that brought "VERSION <release>" into CMakeLists.txt.
        execute_process(COMMAND ${git} log -1 --format=%H "-SVERSION ${release}" -- CMakeLists.txt
                        OUTPUT_VARIABLE base OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        if(base)
          execute_process(COMMAND ${git} rev-list --count ${base}..HEAD
                          OUTPUT_VARIABLE count OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        else()
          # The release line is not yet committed: every commit counts.
          execute_process(COMMAND ${git} rev-list --count HEAD
                          OUTPUT_VARIABLE count OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        endif()
        if(count MATCHES "^[0-9]+$")
          set(version "${release}+${count}.g${hash}")
        endif()
      endif()
    endif()
  endif()
  set(${out_var} ${version} PARENT_SCOPE)
endfunction()

# Run as a script (cmake -DSOURCE_DIR=... -P tree_version.cmake), it prints
# the version of that tree, its release read from its CMakeLists.txt.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  file(STRINGS ${SOURCE_DIR}/CMakeLists.txt project_line REGEX "^project\\(.* VERSION ")
  string(REGEX REPLACE ".* VERSION ([0-9.]+).*" "\\1" release "${project_line}")
  toolshac_tree_version(${SOURCE_DIR} ${release} version)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${version}")
endif()
