# ccache as the compiler launcher, set up so that one build folder's objects serve another: a second folder of the
# same preset, or a clone at another path. The unity batches are sources generated inside each build folder and
# every path on the command line is absolute, which ccache hashes as it stands; the objects carry line tables, for
# which ccache hashes the folder the compiler runs in; and it refuses a compile that uses a precompiled header unless
# it is told to. So the launcher, a script the configure writes into the build folder, runs ccache with
#   CCACHE_BASEDIR=<the clone>       absolute paths under the clone are hashed (and compiled) relative to the folder,
#   CCACHE_NOHASHDIR=1               the folder itself is not hashed: a reused object's line tables name the folder
#                                    that compiled it first (a hit from another clone names that clone's sources),
#   CCACHE_SLOPPINESS=pch_defines,time_macros   what ccache needs to cache compiles that use a precompiled header,
# and clang compiles the precompiled header and its users with -fno-pch-timestamp (orvio_cached_pch below).
# A setting of the user's own wins: one made in the environment when the build runs, or in a ccache.conf when the
# folder is configured (`ccache --show-config` names where each setting comes from; configure again after changing
# the file). A sloppiness of one's own without pch_defines,time_macros leaves the precompiled header's users
# uncached.

# orvio_compiler_cache(<ccache>): writes <build folder>/ccache-launcher and sets CMAKE_CXX_COMPILER_LAUNCHER to it.
function(orvio_compiler_cache ccache)
  execute_process(COMMAND "${ccache}" --show-config OUTPUT_VARIABLE config ERROR_QUIET)
  string(REPLACE "\n" ";" config "${config}")
  set(from_file "")
  foreach(line IN LISTS config)
    if(line MATCHES "^\\(([^)]*)\\) (base_dir|hash_dir|sloppiness) = " AND NOT CMAKE_MATCH_1 MATCHES "^(default|environment)$")
      list(APPEND from_file ${CMAKE_MATCH_2})
    endif()
  endforeach()

  string(REPLACE "'" "'\\''" base_dir "${CMAKE_SOURCE_DIR}")
  string(REPLACE "'" "'\\''" program "${ccache}")
  set(settings "")
  if(NOT "base_dir" IN_LIST from_file)
    string(APPEND settings "[ -n \"\${CCACHE_BASEDIR+set}\" ] || export CCACHE_BASEDIR='${base_dir}'\n")
  endif()
  if(NOT "hash_dir" IN_LIST from_file)
    string(APPEND settings "[ -n \"\${CCACHE_HASHDIR+set}\${CCACHE_NOHASHDIR+set}\" ] || export CCACHE_NOHASHDIR=1\n")
  endif()
  if(NOT "sloppiness" IN_LIST from_file)
    string(APPEND settings "[ -n \"\${CCACHE_SLOPPINESS+set}\" ] || export CCACHE_SLOPPINESS=pch_defines,time_macros\n")
  endif()
  set(launcher "${CMAKE_BINARY_DIR}/ccache-launcher")
  file(CONFIGURE OUTPUT "${launcher}" CONTENT
    "#!/bin/sh\n# Written by the configure (cmake/CompilerCache.cmake): ccache, set up to share objects between build folders.\n${settings}exec '${program}' \"$@\"\n" @ONLY)
  file(CHMOD "${launcher}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CXX_COMPILER_LAUNCHER "${launcher}" PARENT_SCOPE)
  set(ORVIO_COMPILER_CACHE ON PARENT_SCOPE)
endfunction()

# orvio_cached_pch(<target>): the options a target that builds or uses a precompiled header needs for ccache to
# cache it (clang: no timestamp in the header, which ccache would otherwise have to trust; GCC needs none).
function(orvio_cached_pch target)
  if(ORVIO_COMPILER_CACHE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
endfunction()
