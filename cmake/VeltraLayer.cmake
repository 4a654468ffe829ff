# Helpers that keep each layer's CMakeLists short: sources are collected from the folder, so adding
# a unit is adding its .h/.cpp pair.

# veltra_collect_sources(<out-var> <dir>...): the .cpp files directly in each dir.
function(veltra_collect_sources out)
  set(result)
  foreach(dir ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS "${dir}/*.cpp")
    list(APPEND result ${found})
  endforeach()
  list(SORT result)
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# veltra_add_tests(<name> <dir> LIBS <libs...> [GUI|OFFSCREEN]): one GoogleTest executable from
# dir/*.cpp. Test data lie in dir/data; the tests find them through VELTRA_TEST_DATA. GUI runs the
# windows on xcb (an X display: Xvfb in CI; needed for OpenGL), OFFSCREEN on Qt's offscreen platform.
# GUI suites named *InputFocus* run alone (RUN_SERIAL).
function(veltra_add_tests name dir)
  cmake_parse_arguments(ARG "GUI;OFFSCREEN" "" "LIBS" ${ARGN})
  veltra_collect_sources(test_sources "${dir}")
  if(NOT test_sources)
    return()
  endif()
  add_executable(${name} ${test_sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE VELTRA_TEST_DATA="${dir}/data")
  set(props)
  if(ARG_GUI)
    set(props ENVIRONMENT "QT_QPA_PLATFORM=xcb")
  elseif(ARG_OFFSCREEN)
    set(props ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
  if(ARG_GUI)
    # The X input focus belongs to the whole display: a test that needs its windows to be active
    # (suites named *InputFocus*) must not share the display with other tests showing windows.
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "-*InputFocus*"
                         PROPERTIES ${props} LABELS ${name})
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "*InputFocus*"
                         PROPERTIES ${props} RUN_SERIAL TRUE LABELS ${name})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${props} LABELS ${name})
  endif()
endfunction()
