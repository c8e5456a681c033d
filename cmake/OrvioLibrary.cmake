# One library per folder, one test executable per library. The libraries are static, or shared with
# ORVIO_SHARED_LIBS (the dev and ci presets: the many test executables then share one copy of each library instead
# of each carrying every library it links).
#
#   orvio_library(NAME <name> LAYER <platform|services|packages|shared|tvos|screens|apps>
#                 [DEPS <orvio libraries>...] [PUBLIC_LIBS <system libraries>...]
#                 [PRIVATE_LIBS <system libraries>...] [TEST_LIBS <libraries>...] [INCLUDE_ROOT <dir>]
#                 [ONLY_FOR <layers>...] [TEST_SUPPORT <files>...])
#
# Sources are the folder's *.cpp files (recursively; see orvio_glob) except *_test.cpp, which make the test executable
# <name>_test, and the TEST_SUPPORT files (paths below the folder): the library's test support (a harness, test seams),
# which make the test-only library <name>_testing. A test executable links the test support of its own library and of
# every library in its DEPS and TEST_LIBS; no library lists one in DEPS, and no app executable links one
# (orvio_check_apps). A sub-folder with a CMakeLists.txt of its own is another library: its files are left to it
# (src/tvOS/Screens/<Family>/ below src/tvOS, for example). Headers are included by their path from
# INCLUDE_ROOT (by default the folder's parent: "json/Decoder.h", "shared/Config/JEXConfig.h").
#
# A library may only depend on libraries of its own layer or the layers below it, so a wrong import fails at
# configure time:
#   platform < services, platform < packages < shared < tvos < screens < apps
# The screens layer holds one library per screen family (src/tvOS/Screens/<Family>/): a family builds on the
# common tvOS library (orvio_tvos: application services and components) and everything below, never on another
# family; what ties the screens together (the app's coordinators, the executable) sits in the apps layer.
# A library declared ONLY_FOR some layers is a dependency of theirs alone (the terminal host, ONLY_FOR apps: only the
# app draws to the terminal); the tests of any library may still name it in TEST_LIBS.
# scripts/check-includes checks the same rules include by include.
set(ORVIO_LAYER_RANK_platform 0)
set(ORVIO_LAYER_RANK_services 1)
set(ORVIO_LAYER_RANK_packages 1)
set(ORVIO_LAYER_RANK_shared 2)
set(ORVIO_LAYER_RANK_tvos 3)
set(ORVIO_LAYER_RANK_screens 4)
set(ORVIO_LAYER_RANK_apps 5)
# Layers whose libraries may not depend on each other.
set(ORVIO_ISOLATED_LAYERS screens)

# clang's sanitizers name the source lines of a report through llvm-symbolizer (GCC's read the line tables
# themselves).
find_program(ORVIO_LLVM_SYMBOLIZER NAMES llvm-symbolizer-15 llvm-symbolizer)
set(ORVIO_SYMBOLIZER_ENV "")
set(ORVIO_TSAN_SYMBOLIZER "")
if(ORVIO_LLVM_SYMBOLIZER)
  set(ORVIO_SYMBOLIZER_ENV "ASAN_SYMBOLIZER_PATH=${ORVIO_LLVM_SYMBOLIZER}")
  # ThreadSanitizer's suppressions match function names, so its reports must be symbolised too.
  set(ORVIO_TSAN_SYMBOLIZER ":external_symbolizer_path=${ORVIO_LLVM_SYMBOLIZER}")
endif()

# The files the globs take: listed in cmake/SourceLists.cmake when scripts/source-lists has written it (a build then
# re-checks no folder when it starts; the list is written again when a file comes or goes, and CI checks it), else
# found on disk and re-checked by every build (CONFIGURE_DEPENDS).
include("${CMAKE_SOURCE_DIR}/cmake/SourceLists.cmake" OPTIONAL)

# orvio_glob(<var> <folder> <glob> <regex>): the files below <folder> (absolute) whose path below it matches <regex>:
# from the list, or from file(GLOB_RECURSE <folder>/<glob>) without one. Absolute paths, sorted.
function(orvio_glob var folder glob regex)
  if(DEFINED ORVIO_LISTED_FILES)
    file(RELATIVE_PATH below "${CMAKE_SOURCE_DIR}" "${folder}")
    string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" below_regex "${below}")
    set(candidates ${ORVIO_LISTED_FILES})
    list(FILTER candidates INCLUDE REGEX "^${below_regex}/")
    list(TRANSFORM candidates PREPEND "${CMAKE_SOURCE_DIR}/")
  else()
    file(GLOB_RECURSE candidates CONFIGURE_DEPENDS "${folder}/${glob}")
  endif()
  set(found "")
  string(LENGTH "${folder}/" prefix)
  foreach(file IN LISTS candidates)
    string(SUBSTRING "${file}" ${prefix} -1 rest)
    if(rest MATCHES "${regex}")
      list(APPEND found "${file}")
    endif()
  endforeach()
  set(${var} ${found} PARENT_SCOPE)
endfunction()

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin")
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/lib")

function(orvio_check_layer name layer dep)
  if(NOT TARGET ${dep})
    message(FATAL_ERROR "${name}: unknown dependency ${dep} (declare libraries before their users)")
  endif()
  get_target_property(dep_layer ${dep} ORVIO_LAYER)
  if(NOT dep_layer)
    return()
  endif()
  set(r_self ${ORVIO_LAYER_RANK_${layer}})
  set(r_dep ${ORVIO_LAYER_RANK_${dep_layer}})
  if(r_dep GREATER r_self OR (r_dep EQUAL r_self AND NOT layer STREQUAL dep_layer))
    message(FATAL_ERROR "${name} (${layer}) may not depend on ${dep} (${dep_layer})")
  endif()
  get_target_property(test_only ${dep} ORVIO_TEST_ONLY)
  if(test_only)
    message(FATAL_ERROR "${name} may not depend on ${dep}: it is test support, which only tests link")
  endif()
  get_target_property(dep_users ${dep} ORVIO_ONLY_FOR)
  if(dep_users AND NOT layer IN_LIST dep_users)
    list(JOIN dep_users ", " users)
    message(FATAL_ERROR "${name} (${layer}) may not depend on ${dep}: only the ${users} layer's code may (tests may "
                        "name it in TEST_LIBS)")
  endif()
  if(layer STREQUAL dep_layer AND layer IN_LIST ORVIO_ISOLATED_LAYERS)
    message(FATAL_ERROR "${name} may not depend on ${dep}: libraries of the ${layer} layer do not depend on each "
                        "other (move what both need into a library below them)")
  endif()
endfunction()

# orvio_fuzz_coverage(<library>): instruments the library for libFuzzer's coverage, once (a library both of a layer of
# ORVIO_FUZZ_LAYERS and named by a fuzz target).
function(orvio_fuzz_coverage library)
  get_target_property(type ${library} TYPE)
  get_target_property(covered ${library} ORVIO_FUZZ_COVERED)
  if(NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT covered)
    target_compile_options(${library} PRIVATE -fsanitize=fuzzer-no-link)
    set_target_properties(${library} PROPERTIES ORVIO_FUZZ_COVERED ON)
  endif()
endfunction()

function(orvio_library)
  cmake_parse_arguments(L "" "NAME;LAYER;INCLUDE_ROOT" "DEPS;PUBLIC_LIBS;PRIVATE_LIBS;TEST_LIBS;ONLY_FOR;TEST_SUPPORT" ${ARGN})
  if(NOT DEFINED ORVIO_LAYER_RANK_${L_LAYER})
    message(FATAL_ERROR "${L_NAME}: unknown layer '${L_LAYER}'")
  endif()
  foreach(user IN LISTS L_ONLY_FOR)
    if(NOT DEFINED ORVIO_LAYER_RANK_${user})
      message(FATAL_ERROR "${L_NAME}: unknown layer '${user}' in ONLY_FOR")
    endif()
  endforeach()
  foreach(dep IN LISTS L_DEPS)
    orvio_check_layer(${L_NAME} ${L_LAYER} ${dep})
  endforeach()
  if(NOT L_INCLUDE_ROOT)
    get_filename_component(L_INCLUDE_ROOT "${CMAKE_CURRENT_SOURCE_DIR}/.." ABSOLUTE)
  endif()

  orvio_glob(all_sources "${CMAKE_CURRENT_SOURCE_DIR}" "*.cpp" "\\.cpp$")
  # Sub-folders that are libraries of their own.
  orvio_glob(sub_lists "${CMAKE_CURRENT_SOURCE_DIR}" "*/CMakeLists.txt" "/CMakeLists\\.txt$")
  set(sub_dirs "")
  foreach(list_file IN LISTS sub_lists)
    get_filename_component(dir "${list_file}" DIRECTORY)
    list(APPEND sub_dirs "${dir}/")
  endforeach()
  set(sources "")
  set(tests "")
  set(support_sources "")
  foreach(src IN LISTS all_sources)
    set(owned_elsewhere FALSE)
    foreach(dir IN LISTS sub_dirs)
      string(FIND "${src}" "${dir}" at)
      if(at EQUAL 0)
        set(owned_elsewhere TRUE)
        break()
      endif()
    endforeach()
    if(owned_elsewhere)
      continue()
    endif()
    file(RELATIVE_PATH below "${CMAKE_CURRENT_SOURCE_DIR}" "${src}")
    if(src MATCHES "_test\\.cpp$")
      list(APPEND tests ${src})
    elseif(below IN_LIST L_TEST_SUPPORT)
      list(APPEND support_sources ${src})
    else()
      list(APPEND sources ${src})
    endif()
  endforeach()

  if(sources)
    if(ORVIO_SHARED_LIBS)
      add_library(${L_NAME} SHARED ${sources})
    else()
      add_library(${L_NAME} STATIC ${sources})
    endif()
    target_include_directories(${L_NAME} PUBLIC "${L_INCLUDE_ROOT}")
    target_link_libraries(${L_NAME} PUBLIC ${L_DEPS} ${L_PUBLIC_LIBS} PRIVATE ${L_PRIVATE_LIBS})
  else()
    add_library(${L_NAME} INTERFACE)
    target_include_directories(${L_NAME} INTERFACE "${L_INCLUDE_ROOT}")
    target_link_libraries(${L_NAME} INTERFACE ${L_DEPS} ${L_PUBLIC_LIBS})
  endif()
  set_target_properties(${L_NAME} PROPERTIES ORVIO_LAYER ${L_LAYER} ORVIO_ONLY_FOR "${L_ONLY_FOR}")
  if(ORVIO_FUZZ AND sources AND L_LAYER IN_LIST ORVIO_FUZZ_LAYERS)
    orvio_fuzz_coverage(${L_NAME})
  endif()

  if(ORVIO_BUILD_TESTS AND support_sources)
    if(ORVIO_SHARED_LIBS)
      add_library(${L_NAME}_testing SHARED ${support_sources})
    else()
      add_library(${L_NAME}_testing STATIC ${support_sources})
    endif()
    target_link_libraries(${L_NAME}_testing PUBLIC ${L_NAME})
    set_target_properties(${L_NAME}_testing PROPERTIES ORVIO_LAYER ${L_LAYER} ORVIO_TEST_ONLY ON)
  endif()

  if(ORVIO_BUILD_TESTS AND tests)
    add_executable(${L_NAME}_test ${tests})
    set(test_support "")
    foreach(used IN ITEMS ${L_NAME} ${L_DEPS} ${L_TEST_LIBS})
      if(TARGET ${used}_testing)
        list(APPEND test_support ${used}_testing)
      endif()
    endforeach()
    target_link_libraries(${L_NAME}_test PRIVATE ${L_NAME} ${L_PRIVATE_LIBS} ${L_TEST_LIBS} ${test_support} orvio_testing)
    orvio_test_compile_options(${L_NAME}_test)
    target_precompile_headers(${L_NAME}_test REUSE_FROM orvio_test_pch)
    add_test(NAME ${L_NAME} COMMAND ${L_NAME}_test)
    set_tests_properties(${L_NAME} PROPERTIES
      ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;${ORVIO_SYMBOLIZER_ENV}")
    # ThreadSanitizer: the first report fails the test; suppressions only for third-party code (cmake/tsan.supp).
    if(ORVIO_TSAN AND L_NAME IN_LIST ORVIO_TSAN_LIBRARIES)
      set(labels tsan)
      if(L_NAME IN_LIST ORVIO_TSAN_CI_LIBRARIES)
        list(APPEND labels tsan_ci)
      endif()
      set_tests_properties(${L_NAME} PROPERTIES LABELS "${labels}" ENVIRONMENT
        "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:history_size=4:suppressions=${CMAKE_SOURCE_DIR}/cmake/tsan.supp${ORVIO_TSAN_SYMBOLIZER}")
    endif()
  endif()
endfunction()

# orvio_test_compile_options(<target>): the flags a test executable's own code is compiled with, which the shared
# precompiled header of the tests (orvio_test_pch, the top CMakeLists.txt) is compiled with too.
function(orvio_test_compile_options target)
  orvio_cached_pch(${target})
  if(NOT ORVIO_TEST_LINE_TABLES)
    target_compile_options(${target} PRIVATE -g0)
  endif()
  # GCC 12 at -O2 reports a copy past the largest object inside libstdc++'s own `"k" + std::to_string(i)` (as
  # -Wstringop-overflow, and as -Warray-bounds once that is off), a known false positive of that release which only
  # the tests' string building meets. The sanitizers of the dev and ci builds check the tests' real bounds.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-stringop-overflow -Wno-array-bounds)
  endif()
  # Under ThreadSanitizer the tests' own code is at -O0: the races are in the libraries, which stay at the preset's
  # -O1, and a test executable compiles in a third of the time (the analytics tests: 23 instead of 67 CPU-s).
  if(ORVIO_TSAN)
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()

# orvio_check_apps(<target>...): none of the app's executables links test support (TEST_SUPPORT above), directly or
# through the libraries it links. Called once every target is declared (the top CMakeLists.txt, at its end).
function(orvio_check_apps)
  foreach(app IN LISTS ARGN)
    set(seen "")
    set(queue ${app})
    while(queue)
      list(POP_FRONT queue target)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" target "${target}")
      if(NOT TARGET ${target} OR target IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${target})
      get_target_property(test_only ${target} ORVIO_TEST_ONLY)
      if(test_only)
        message(FATAL_ERROR "${app} links ${target}, which is test support: only tests link it")
      endif()
      foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
        get_target_property(links ${target} ${property})
        if(links)
          list(APPEND queue ${links})
        endif()
      endforeach()
    endwhile()
  endforeach()
endfunction()
