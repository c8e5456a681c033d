# One static library per folder, one test executable per library.
#
#   orvio_library(NAME <name> LAYER <platform|services|packages|shared|tvos|apps>
#                 [DEPS <orvio libraries>...] [PUBLIC_LIBS <system libraries>...]
#                 [PRIVATE_LIBS <system libraries>...] [TEST_LIBS <libraries>...])
#
# Sources are the folder's *.cpp files (recursively) except *_test.cpp, which make the test executable
# <name>_test. A library may only depend on libraries of its own layer or the layers below it, so a wrong
# import fails at configure time:
#   platform < services, platform < packages < shared < tvos < apps
set(ORVIO_LAYER_RANK_platform 0)
set(ORVIO_LAYER_RANK_services 1)
set(ORVIO_LAYER_RANK_packages 1)
set(ORVIO_LAYER_RANK_shared 2)
set(ORVIO_LAYER_RANK_tvos 3)
set(ORVIO_LAYER_RANK_apps 4)

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin")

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
endfunction()

function(orvio_library)
  cmake_parse_arguments(L "" "NAME;LAYER;INCLUDE_ROOT" "DEPS;PUBLIC_LIBS;PRIVATE_LIBS;TEST_LIBS" ${ARGN})
  if(NOT DEFINED ORVIO_LAYER_RANK_${L_LAYER})
    message(FATAL_ERROR "${L_NAME}: unknown layer '${L_LAYER}'")
  endif()
  foreach(dep IN LISTS L_DEPS)
    orvio_check_layer(${L_NAME} ${L_LAYER} ${dep})
  endforeach()
  if(NOT L_INCLUDE_ROOT)
    get_filename_component(L_INCLUDE_ROOT "${CMAKE_CURRENT_SOURCE_DIR}/.." ABSOLUTE)
  endif()

  file(GLOB_RECURSE all_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  set(sources "")
  set(tests "")
  foreach(src IN LISTS all_sources)
    if(src MATCHES "_test\\.cpp$")
      list(APPEND tests ${src})
    else()
      list(APPEND sources ${src})
    endif()
  endforeach()

  if(sources)
    add_library(${L_NAME} STATIC ${sources})
    target_include_directories(${L_NAME} PUBLIC "${L_INCLUDE_ROOT}")
    target_link_libraries(${L_NAME} PUBLIC ${L_DEPS} ${L_PUBLIC_LIBS} PRIVATE ${L_PRIVATE_LIBS})
  else()
    add_library(${L_NAME} INTERFACE)
    target_include_directories(${L_NAME} INTERFACE "${L_INCLUDE_ROOT}")
    target_link_libraries(${L_NAME} INTERFACE ${L_DEPS} ${L_PUBLIC_LIBS})
  endif()
  set_target_properties(${L_NAME} PROPERTIES ORVIO_LAYER ${L_LAYER})

  if(ORVIO_BUILD_TESTS AND tests)
    add_executable(${L_NAME}_test ${tests})
    target_link_libraries(${L_NAME}_test PRIVATE ${L_NAME} ${L_PRIVATE_LIBS} ${L_TEST_LIBS} orvio_testing)
    add_test(NAME ${L_NAME} COMMAND ${L_NAME}_test)
    set_tests_properties(${L_NAME} PROPERTIES
      ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  endif()
endfunction()
