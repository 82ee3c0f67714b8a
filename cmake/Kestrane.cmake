# Shared build helpers. Sources are globbed so that a new file in a known
# folder needs no edit here.

# kestrane_tests(<name> DIR <folder> LIBS <libs...>)
# One test program per folder of tests; each GoogleTest case runs as its own
# ctest test (its own process). Run whole, the program gives each test a fresh
# start of its own (platform/testsupport).
function(kestrane_tests name)
  cmake_parse_arguments(KT "" "DIR" "LIBS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${KT_DIR}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  target_link_libraries(${name} PRIVATE ${KT_LIBS} platform_testsupport GTest::gtest)
  # A test folder's own dialog templates form a module named after the file.
  file(GLOB _rcs CONFIGURE_DEPENDS ${KT_DIR}/*.rc)
  foreach(_rc ${_rcs})
    get_filename_component(_module ${_rc} NAME_WE)
    kestrane_resources(${name} ${_rc} MODULE ${_module})
  endforeach()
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

# kestrane_resources(<target> <file.rc> [MODULE <name>])
# Embeds a library's dialog templates (one .rc-like text file beside its code,
# see platform/include/platform/resources.h) into the target, registered under
# the module named <name> (default: the target's name, as plat::registerModule
# knows it) when the library loads.
set(KESTRANE_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedResources.cmake)
function(kestrane_resources target rcfile)
  cmake_parse_arguments(KR "" "MODULE" "" ${ARGN})
  if(NOT KR_MODULE)
    set(KR_MODULE ${target})
  endif()
  get_filename_component(_rc ${rcfile} ABSOLUTE)
  get_filename_component(_file ${_rc} NAME)
  get_filename_component(_stem ${_rc} NAME_WE)
  set(_out ${CMAKE_CURRENT_BINARY_DIR}/${target}_${_stem}_rc.cpp)
  add_custom_command(OUTPUT ${_out}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${_rc} -DOUTPUT=${_out} -DMODULE=${KR_MODULE} -DNAME=${_file}
            -P ${KESTRANE_EMBED_SCRIPT}
    DEPENDS ${_rc} ${KESTRANE_EMBED_SCRIPT}
    COMMENT "Embedding ${_file} into ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${_out})
endfunction()

# kestrane_library_resources(<target> <folder>)
# Every .rc file under <folder> (a page's or dialog's templates kept beside its
# source), embedded into the target and registered under its module.
function(kestrane_library_resources target folder)
  file(GLOB_RECURSE _rcs CONFIGURE_DEPENDS ${folder}/*.rc)
  foreach(_rc ${_rcs})
    kestrane_resources(${target} ${_rc})
  endforeach()
endfunction()
