# Shared build helpers. Sources are globbed so that a new file in a known
# folder needs no edit here.

# kestrane_tests(<name> DIR <folder> LIBS <libs...>)
# One test program per folder of tests; each GoogleTest case runs as its own
# ctest test (its own process, so its own temporary home).
function(kestrane_tests name)
  cmake_parse_arguments(KT "" "DIR" "LIBS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${KT_DIR}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  target_link_libraries(${name} PRIVATE ${KT_LIBS} platform_testsupport GTest::gtest)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "LC_ALL=C;TZ=America/Denver")
endfunction()

# kestrane_test_dirs(<prefix> <root> LIBS <libs...>): a test program per subfolder
# of <root> (except support/), plus one for the .cpp files directly in <root>.
function(kestrane_test_dirs prefix root)
  cmake_parse_arguments(KT "" "" "LIBS" ${ARGN})
  kestrane_tests(${prefix}_tests DIR ${root} LIBS ${KT_LIBS})
  file(GLOB _children LIST_DIRECTORIES true ${root}/*)
  foreach(_c ${_children})
    get_filename_component(_n ${_c} NAME)
    if(IS_DIRECTORY ${_c} AND NOT _n STREQUAL "support")
      kestrane_tests(${prefix}_${_n}_tests DIR ${_c} LIBS ${KT_LIBS})
    endif()
  endforeach()
endfunction()
