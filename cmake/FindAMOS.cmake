# Finds the AMOS Bessel routines (ACM TOMS 644) as Debian's octave package ships them inside
# liboctave.so, under /usr/lib/<multiarch>/octave/<version>/. Defines the imported target AMOS::AMOS.

file(GLOB _amos_version_dirs LIST_DIRECTORIES true
     "/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/octave/*" "/usr/lib/octave/*" "/usr/lib64/octave/*")
find_library(AMOS_LIBRARY NAMES octave liboctave.so liboctave.so.11 liboctave.so.10 liboctave.so.9 liboctave.so.8 liboctave.so.7
             PATHS ${_amos_version_dirs} "/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/octave" NO_DEFAULT_PATH)

if(AMOS_LIBRARY)
  execute_process(COMMAND nm -D --defined-only "${AMOS_LIBRARY}" OUTPUT_VARIABLE _amos_symbols ERROR_QUIET)
  string(FIND "${_amos_symbols}" " zbesj_" _amos_has_zbesj)
  if(_amos_has_zbesj EQUAL -1)
    message(STATUS "AMOS: ${AMOS_LIBRARY} does not export zbesj_")
    unset(AMOS_LIBRARY CACHE)
    set(AMOS_LIBRARY AMOS_LIBRARY-NOTFOUND)
  endif()
endif()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(AMOS
  REQUIRED_VARS AMOS_LIBRARY
  FAIL_MESSAGE "The AMOS Bessel routines were not found: install Debian's octave package (scripts/install-deps.sh), which ships liboctave.so exporting zbesj_")

if(AMOS_FOUND AND NOT TARGET AMOS::AMOS)
  get_filename_component(AMOS_LIBRARY_DIR "${AMOS_LIBRARY}" DIRECTORY)
  add_library(AMOS::AMOS SHARED IMPORTED)
  set_target_properties(AMOS::AMOS PROPERTIES IMPORTED_LOCATION "${AMOS_LIBRARY}")
endif()
