# pentimo_library(NAME DIR [LINKS ...]): a library of every .cpp in DIR
# (tests excluded), with the repository root as include root.
function(pentimo_library name dir)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  if(NOT sources)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_LINKS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
endfunction()

# pentimo_test_timeout(TEST SECONDS): the most TEST may take in a plain
# build. Programs under the sanitizers run several times slower, more so on a
# busy machine, and get three times as long.
function(pentimo_test_timeout test seconds)
  if(PENTIMO_SANITIZE)
    math(EXPR seconds "${seconds} * 3")
  endif()
  set_tests_properties(${test} PROPERTIES TIMEOUT ${seconds})
endfunction()

# pentimo_window_test(NAME PROGRAM FILTER [SCREEN WxHxDEPTH]): the tests of
# PROGRAM that match FILTER, run in a virtual X server of their own with the
# real window host (one window and GL context a process, hence one entry per
# window test), on a screen of 1280 x 1024 unless SCREEN names another.
function(pentimo_window_test name program filter)
  cmake_parse_arguments(ARG "" "SCREEN" "" ${ARGN})
  if(NOT ARG_SCREEN)
    set(ARG_SCREEN 1280x1024x24)
  endif()
  add_test(NAME ${name}
    COMMAND ${XVFB_RUN} -a -s "-screen 0 ${ARG_SCREEN}"
      $<TARGET_FILE:${program}> --gtest_brief=1 --gtest_filter=${filter})
  pentimo_test_timeout(${name} 300)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "SDL_VIDEODRIVER=x11;PENTIMO_WINDOW_TESTS=1")
endfunction()

# pentimo_tests(NAME DIR [SHARDS N] [LINKS ...]): one test executable for the
# .cpp files in DIR/tests. One process per executable keeps start-up costs (a
# GL context on the software renderer takes a while) paid once; a failure
# prints the executable's whole GoogleTest report. A large executable is
# registered as N CTest entries instead, each running every N-th test
# (GoogleTest's own sharding), so that ctest -j spreads it over the cores.
# Nothing is registered while the folder has no tests yet.
function(pentimo_tests name dir)
  cmake_parse_arguments(ARG "" "SHARDS" "LINKS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/tests/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} pentimo_test_main GTest::gmock)
  if(NOT ARG_SHARDS OR ARG_SHARDS LESS 2)
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    pentimo_test_timeout(${name} 900)
    return()
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(index RANGE ${last})
    set(shard ${name}_shard${index})
    add_test(NAME ${shard} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${shard} PROPERTIES
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}")
    pentimo_test_timeout(${shard} 900)
  endforeach()
endfunction()
