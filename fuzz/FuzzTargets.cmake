# The libFuzzer targets for the readers of untrusted input: the data-store reader (every value kind,
# lists, objects by class name, the geometry classes included), the formula translator (checker,
# compiler, both evaluators, derivative) and the loads of every model kind and of the problem file.
# Read by the top-level CMakeLists.txt when VELTRA_FUZZ is on: in the sanitizer build of
# scripts/test.sh, whose test programs run the same layers under the sanitizers, and in the build
# folder of scripts/fuzz.sh (fuzz/CMakeLists.txt). The programs land in <build folder>/fuzz.

# The fuzzer's coverage instrumentation goes into the code the targets read (the libraries they link,
# and what those link), not into the test programs' own sources or the windows: the sanitizer tests
# run the instrumented layers as well.
function(veltra_fuzz_instrument target)
  get_property(done GLOBAL PROPERTY VELTRA_FUZZ_INSTRUMENTED)
  if(target IN_LIST done OR NOT TARGET ${target})
    return()
  endif()
  get_target_property(imported ${target} IMPORTED)
  get_target_property(aliased ${target} ALIASED_TARGET)
  if(imported OR aliased)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY VELTRA_FUZZ_INSTRUMENTED ${target})
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
  get_target_property(linked ${target} LINK_LIBRARIES)
  if(linked)
    foreach(library ${linked})
      veltra_fuzz_instrument(${library})
    endforeach()
  endif()
endfunction()

function(veltra_fuzz_program name source)
  add_executable(${name} "${CMAKE_CURRENT_LIST_DIR}/${source}")
  target_link_libraries(${name} PRIVATE ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/fuzz")
  foreach(library ${ARGN})
    veltra_fuzz_instrument(${library})
  endforeach()
endfunction()

function(veltra_fuzz_target name source)
  veltra_fuzz_program(${name} ${source} ${ARGN})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()

veltra_fuzz_target(fuzz_formula FormulaFuzz.cpp veltra_formula)
veltra_fuzz_target(fuzz_datastore DataStoreFuzz.cpp veltra_geometry)
veltra_fuzz_target(fuzz_models ModelFilesFuzz.cpp veltra_problem veltra_regions)

# Writes the seed corpora from the same values and formulas the layers' tests use.
veltra_fuzz_program(fuzz_seeds FuzzSeeds.cpp veltra_geometry)
veltra_fuzz_program(fuzz_model_seeds ModelFilesSeeds.cpp veltra_problem veltra_regions)
# The sample models are the ones the problem's tests save and read back.
target_include_directories(fuzz_model_seeds PRIVATE "${CMAKE_CURRENT_LIST_DIR}/../problem/tests")

add_custom_target(veltra_fuzz_targets)
add_dependencies(veltra_fuzz_targets fuzz_formula fuzz_datastore fuzz_models fuzz_seeds fuzz_model_seeds)
