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

# veltra_test_needs(<target>...): targets that a test starts or reads besides its test program
# (a program, a probe, a shared library); the target veltra_tests builds them with every test program.
function(veltra_test_needs)
  set_property(GLOBAL APPEND PROPERTY VELTRA_TEST_TARGETS ${ARGN})
endfunction()

set(veltra_qt_headers
    <QApplication> <QWidget> <QVBoxLayout> <QHBoxLayout> <QLabel> <QLineEdit> <QComboBox> <QPushButton>
    <QListWidget> <QTimer>)

# veltra_precompile_qt_headers(<target>): the Qt Widgets headers that nearly every window source
# reads, parsed once for all window libraries instead of once per source: the first library
# precompiles them, the others reuse its header instead of making an identical one each (several
# seconds of a processor each). They are compiled alike; -Winvalid-pch, which CMake adds, warns of a
# library whose flags the compiler finds do not match.
function(veltra_precompile_qt_headers target)
  get_property(host GLOBAL PROPERTY VELTRA_QT_HEADERS_HOST)
  if(host)
    target_precompile_headers(${target} REUSE_FROM ${host})
  else()
    target_precompile_headers(${target} PRIVATE ${veltra_qt_headers})
    set_property(GLOBAL PROPERTY VELTRA_QT_HEADERS_HOST ${target})
  endif()
endfunction()

# veltra_test_headers(<kind>): the target whose precompiled header every test program of a kind
# (tests, qt_tests) reuses: GoogleTest and the standard headers most tests read, and the Qt headers
# for the window tests. It is a program of its own, compiled as the test programs are but without
# the macros each defines for itself (its test data folder): a header precompiled with one test
# program's macros is refused for every other.
function(veltra_test_headers kind)
  set(host veltra_${kind}_headers)
  if(TARGET ${host})
    return()
  endif()
  add_executable(${host} EXCLUDE_FROM_ALL "${PROJECT_SOURCE_DIR}/cmake/PrecompiledHeaders.cpp")
  target_link_libraries(${host} PRIVATE GTest::gtest)
  target_compile_options(${host} PRIVATE ${VELTRA_TEST_COMPILE_OPTIONS})
  set(headers <gtest/gtest.h> <cmath> <filesystem> <fstream> <functional> <memory> <string> <vector>)
  if(kind STREQUAL "qt_tests")
    target_link_libraries(${host} PRIVATE Qt6::Widgets)
    list(APPEND headers ${veltra_qt_headers})
  endif()
  target_precompile_headers(${host} PRIVATE ${headers})
endfunction()

# Every test runs under a time limit, so that a test that hangs fails the run instead of holding it:
# the test programs below get it here, a test made with add_test gets it where it is made.
set(VELTRA_TEST_TIMEOUT 600 CACHE STRING "Seconds a single test may run before CTest fails it")

# The test programs' own sources may be compiled otherwise than the code they test: scripts/test.sh
# compiles them without optimisation (-O0) in its optimised build, where they took half the compile
# time, a third of it for optimising. The product's own sources stay optimised, but an inline or
# template function that a test source uses too is compiled in both, and the linker keeps the first
# copy it meets: veltra_product_code_first below makes that the product's.
set(VELTRA_TEST_COMPILE_OPTIONS "" CACHE STRING "Compile options of the test programs' own sources, after the build type's")

# veltra_static_closure(<out-var> <libs>...): this project's static libraries among libs and all they
# link, however deep.
function(veltra_static_closure out)
  set(seen)
  set(result)
  set(todo ${ARGN})
  while(todo)
    list(POP_FRONT todo lib)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.+)>$" "\\1" lib "${lib}")
    if(NOT TARGET "${lib}" OR "${lib}" IN_LIST seen)
      continue()
    endif()
    list(APPEND seen "${lib}")
    get_target_property(imported "${lib}" IMPORTED)
    get_target_property(type "${lib}" TYPE)
    if(imported OR NOT type MATCHES "^(STATIC_LIBRARY|INTERFACE_LIBRARY)$")
      continue()
    endif()
    if(type STREQUAL "STATIC_LIBRARY")
      list(APPEND result "${lib}")
      get_target_property(linked "${lib}" LINK_LIBRARIES)
      if(linked)
        list(APPEND todo ${linked})
      endif()
    endif()
    get_target_property(usage "${lib}" INTERFACE_LINK_LIBRARIES)
    if(usage)
      list(APPEND todo ${usage})
    endif()
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# veltra_product_code_first(<test program> <libs>...): the test program is linked with the code of
# this project's static libraries before its own. An inline or template function that the product
# and a test source both use is compiled in both, and the linker keeps the first copy it meets: after
# the test's objects, that was the test's, unoptimised where the test sources are (-O0 above), and
# the product's code called it wherever the optimiser had not inlined it: the tests ran code the
# programs never run, and ran it slowly (reading a file through the standard streams ten times
# slower, most of all under the sanitizers). The libraries' whole code is linked, whether a test
# needs it or not, in one option, so that no step drops a library named twice.
function(veltra_product_code_first name)
  veltra_static_closure(libs ${ARGN})
  set(files)
  foreach(lib ${libs})
    list(APPEND files "\"$<TARGET_FILE:${lib}>\"")
  endforeach()
  if(files)
    list(JOIN files " " joined)
    target_link_options(${name} PRIVATE "SHELL:-Wl,--whole-archive ${joined} -Wl,--no-whole-archive")
  endif()
endfunction()


# veltra_add_tests(<name> <dir> LIBS <libs...> [GUI|OFFSCREEN]): one GoogleTest executable from
# dir/*.cpp. Test data lie in dir/data; the tests find them through VELTRA_TEST_DATA. GUI runs the
# windows on xcb (an X display: Xvfb in CI; needed for OpenGL), OFFSCREEN on Qt's offscreen platform.
# GUI suites named *InputFocus* run alone (RUN_SERIAL): every test that sends keys or makes a window
# active belongs to one (scripts/check-serial-input-tests.py).
function(veltra_add_tests name dir)
  cmake_parse_arguments(ARG "GUI;OFFSCREEN" "" "LIBS" ${ARGN})
  veltra_collect_sources(test_sources "${dir}")
  if(NOT test_sources)
    return()
  endif()
  add_executable(${name} ${test_sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE VELTRA_TEST_DATA="${dir}/data")
  # CTest starts a test program once for every test. A position-independent program first writes
  # the address of each of its pointers into its data (millions under the sanitizers, a page copied
  # for each page written): a third of the start of a sanitizer test. Test programs stay at the
  # address they are linked for.
  target_link_options(${name} PRIVATE -no-pie)
  target_compile_options(${name} PRIVATE ${VELTRA_TEST_COMPILE_OPTIONS})
  veltra_product_code_first(${name} ${ARG_LIBS})
  if(ARG_GUI OR ARG_OFFSCREEN)
    set(headers_kind qt_tests)
  else()
    set(headers_kind tests)
  endif()
  veltra_test_headers(${headers_kind})
  target_precompile_headers(${name} REUSE_FROM veltra_${headers_kind}_headers)
  veltra_test_needs(${name})
  set(props TIMEOUT ${VELTRA_TEST_TIMEOUT})
  if(ARG_GUI)
    list(APPEND props ENVIRONMENT "QT_QPA_PLATFORM=xcb")
  elseif(ARG_OFFSCREEN)
    list(APPEND props ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
  # A parameterised test's CTest name is its GoogleTest name (NO_PRETTY_VALUES): by default CTest
  # appends the parameter as GoogleTest prints it, for a structure its bytes, pointers among them,
  # which differ between builds and hold blanks (scripts/check-test-listing.py).
  if(ARG_GUI)
    # The X input focus belongs to the whole display: a test that sends keys or needs its windows to
    # be active (suites named *InputFocus*) must not share the display with other tests showing
    # windows, one of which may take the focus in its middle. A window manager of a test's own
    # (suites named *UnderAWindowManager*) starved by the tests beside it was seen to frame a window
    # only after half a minute: they run alone too.
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES TEST_FILTER "-*InputFocus*:*UnderAWindowManager*"
                         PROPERTIES ${props} LABELS ${name})
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES TEST_FILTER "*InputFocus*:*UnderAWindowManager*"
                         PROPERTIES ${props} RUN_SERIAL TRUE LABELS ${name})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES ${props} LABELS ${name})
  endif()
endfunction()
