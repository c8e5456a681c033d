# ccache as the compiler launcher, set up so that what one build folder compiled serves another folder of the same
# preset. ccache hashes a compile's command line as it stands, and the paths on it are absolute (the unity batches
# are sources generated inside each build folder); for a compile that writes line tables it also hashes the folder
# the compiler runs in; and it refuses the compiles that build or use a precompiled header unless told they may be
# cached. So the launcher, a script the configure writes into the build folder, runs ccache with
#   CCACHE_BASEDIR=<the clone>     paths under the clone are hashed, and given to the compiler, relative to the folder
#   CCACHE_NOHASHDIR=1             the folder is not hashed: an object served from another folder names that folder
#                                  as its compile directory in its line tables, and one served from another clone
#                                  names that clone's sources
#   CCACHE_SLOPPINESS=pch_defines,time_macros   the compiles that build or use a precompiled header are cached
# and clang compiles the precompiled header and its users with -fno-pch-timestamp (orvio_cached_pch below).
#
# What another folder gets: every compile, except with clang the tests' precompiled header and its users. Clang's
# header names its folder's generated files by their absolute paths and is refused once they are gone, and ccache
# 4.7 hashes the absolute path CMake gives clang for them (`-Xclang -include`): those compiles are served within
# their own folder (after a clean, or a branch switched and back). GCC's header is served to every folder. A clone
# at another path gets the libraries' batches; a batch of tests names its sources' paths (GoogleTest's failure
# messages, `__FILE__`) and is compiled again there.
#
# A setting of the user's own wins: one made in the environment when the build runs, or in a ccache.conf when the
# folder is configured (`ccache --show-config` says where each setting comes from: configure again after changing
# the file). A sloppiness of one's own without pch_defines,time_macros leaves the precompiled header uncached.

# orvio_compiler_cache(<ccache>): writes <build folder>/ccache-launcher and sets CMAKE_CXX_COMPILER_LAUNCHER to it.
function(orvio_compiler_cache ccache)
  execute_process(COMMAND "${ccache}" --show-config OUTPUT_VARIABLE config ERROR_QUIET)
  string(REPLACE "\n" ";" config "${config}")
  set(from_file "")
  foreach(line IN LISTS config)
    if(line MATCHES "^\\(([^)]*)\\) (base_dir|hash_dir|sloppiness) = ")
      set(key ${CMAKE_MATCH_2})
      if(NOT CMAKE_MATCH_1 MATCHES "^(default|environment)$")
        list(APPEND from_file ${key})
      endif()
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
  set(header "# Written by the configure (cmake/CompilerCache.cmake): ccache, set up to share objects between folders.")
  file(CONFIGURE OUTPUT "${launcher}" CONTENT "#!/bin/sh\n${header}\n${settings}exec '${program}' \"$@\"\n" @ONLY)
  file(CHMOD "${launcher}"
       PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CXX_COMPILER_LAUNCHER "${launcher}" PARENT_SCOPE)
  set(ORVIO_COMPILER_CACHE ON PARENT_SCOPE)
endfunction()

# orvio_cached_pch(<target>): what a target that builds or uses a precompiled header needs for ccache to serve it.
# Clang: the header keeps no timestamps of the files it was made from, so it comes out the same when a configure
# writes the folder's generated header again, and the compiles that use it, which ccache hashes with the header's
# contents, are served. GCC needs nothing.
function(orvio_cached_pch target)
  if(ORVIO_COMPILER_CACHE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
endfunction()
