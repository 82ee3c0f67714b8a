# Shared build helpers. Sources are globbed so that a new file in a known
# folder needs no edit here.

# A clean build is mostly parsing: a library source spends half to two thirds
# of its compile in the headers it includes (the standard library, the
# platform's vocabulary, its library's own), and each test source parses
# GoogleTest too. So every library and test program compiles its sources in
# batches (a unity build: one compile parses the common headers once for a
# batch; kestrane_unity). Test programs take batches of KESTRANE_UNITY_BATCH,
# libraries of KESTRANE_UNITY_LIBRARY_BATCH. Test code generation costs more
# than the parsing: in the plain optimised build a test program's own
# sources take -O1 -g1 (in the sanitizer build -O0 -g1); the libraries they
# test keep the build type's flags. A Debug build keeps -O0 -g for stepping
# through a test. A source that cannot share a batch (file-local names that
# clash with another's) is named in kestrane_apart in its folder's
# CMakeLists.txt. scripts/check-includes builds with KESTRANE_UNITY off, so a
# source that leans on a batch-mate for a header it does not include itself
# fails there.
option(KESTRANE_UNITY "Compile the sources of each library and test program in batches" ON)
set(KESTRANE_UNITY_BATCH 8 CACHE STRING "Test sources per batch of a unity build")
set(KESTRANE_UNITY_LIBRARY_BATCH 12 CACHE STRING "Library sources per batch of a unity build")

# kestrane_apart(<sources...>): sources (relative to the calling folder) that
# each compile on their own, outside the batches: their file-local names (a
# page's control numbers, a helper of the same name as another file's) would
# clash with those of a source in the same batch. Call it in the folder that
# defines the target.
function(kestrane_apart)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# kestrane_unity(<target> [SIZE <n>]): the target's sources compile in batches
# of at most <n> (default KESTRANE_UNITY_LIBRARY_BATCH), made at the end of
# the calling folder, once every source that stays apart is marked.
function(kestrane_unity target)
  cmake_parse_arguments(KU "" "SIZE" "" ${ARGN})
  if(NOT KESTRANE_UNITY)
    return()
  endif()
  if(NOT KU_SIZE)
    set(KU_SIZE ${KESTRANE_UNITY_LIBRARY_BATCH})
  endif()
  # A deferred call reads its arguments when it runs: the values go in now.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL _kestrane_batches [[${target}]] [[${KU_SIZE}]])")
  # A batch includes its sources, so GCC takes a type in an anonymous
  # namespace for one in a header and warns that classes using it (a test
  # derived from a fixture, a member of such a type) have other linkage; in a
  # source of its own that is as meant.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# kestrane_test_options(<target>): the compile options of test bodies.
function(kestrane_test_options name)
  if(KESTRANE_SANITIZE)
    # Under the sanitizers optimising the test bodies costs about half their
    # compile time; the libraries under test keep -O1. The test bodies keep
    # AddressSanitizer (their reads of what the code under test hands back)
    # but not UndefinedBehaviorSanitizer, whose checks of every expansion of
    # the test macros took a third of a batch's compile; the code under test
    # keeps both.
    target_compile_options(${name} PRIVATE "$<$<CONFIG:RelWithDebInfo>:-O0>" -fno-sanitize=undefined)
  elseif(NOT KESTRANE_FUZZ)
    target_compile_options(${name} PRIVATE "$<$<CONFIG:RelWithDebInfo>:-O1;-g1>")
  endif()
endfunction()

# kestrane_tests(<name> DIR <folder> LIBS <libs...> [CASE_WEIGHT <n>])
# One test program per folder of tests; ctest runs its GoogleTest suites in
# groups, each group in a process of its own, each case with a fresh start of
# its own (platform/testsupport). CASE_WEIGHT: what a case counts towards a
# group's weight (cmake/TestSuites.cmake), 1 unless given; a program whose
# cases each take seconds (a whole window on screen) gives more, so a group
# stays well inside ctest's timeout on a loaded machine.
function(kestrane_tests name)
  cmake_parse_arguments(KT "" "DIR;CASE_WEIGHT" "LIBS" ${ARGN})
  if(NOT KT_CASE_WEIGHT)
    set(KT_CASE_WEIGHT 1)
  endif()
  file(GLOB _srcs CONFIGURE_DEPENDS ${KT_DIR}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  target_link_libraries(${name} PRIVATE ${KT_LIBS} platform_testsupport GTest::gtest)
  kestrane_unity(${name} SIZE ${KESTRANE_UNITY_BATCH})
  kestrane_test_options(${name})
  set_property(TARGET ${name} PROPERTY KESTRANE_TEST_PROGRAM ON)
  # A test folder's own dialog templates form a module named after the file.
  file(GLOB _rcs CONFIGURE_DEPENDS ${KT_DIR}/*.rc)
  foreach(_rc ${_rcs})
    get_filename_component(_module ${_rc} NAME_WE)
    kestrane_resources(${name} ${_rc} MODULE ${_module})
  endforeach()
  # ctest runs the program's GoogleTest suites in groups, a group in one
  # process (cmake/TestSuites.cmake lists and groups them when ctest starts):
  # a process per case or per small suite would cost more in starting
  # programs than the cases take.
  set(_include ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites_include.cmake)
  file(GENERATE OUTPUT ${_include} CONTENT
       "set(KT_PROGRAM [==[$<TARGET_FILE:${name}>]==])
set(KT_NAME [==[${name}]==])
set(KT_LIST [==[${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake]==])
set(KT_WORKDIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(KT_CASE_WEIGHT ${KT_CASE_WEIGHT})
include([==[${KESTRANE_TEST_SUITES_SCRIPT}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_include})
endfunction()

set(KESTRANE_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/TestSuites.cmake)

# The batches of a target: generated sources in the build tree, each
# including its sources by a path relative to itself (CMake's own unity files
# name them by absolute path). So a second checkout, built in the same place
# inside it, compiles the same text, and ccache (paths hashed relative to the
# source tree) finds the batch compiled before. Sources are taken in sorted
# order, a folder's together (folder-mates share headers): runs of whole
# folders that fit in one batch are one group, and a group is cut into
# batches in order (a test program's sources are one folder). A batched
# source stays listed in the target but is not compiled on its own; generated
# sources (the embedded dialog templates) and those marked apart never join a
# batch. A new source shifts the batches after it: a file-local name it shares
# with a new batch-mate fails the build there (rename it, or share the helper
# it copies).
function(_kestrane_batches name size)
  get_target_property(_srcs ${name} SOURCES)
  get_target_property(_bin ${name} BINARY_DIR)
  set(_dir ${_bin}/${name}_batches)
  set(_batched "")
  foreach(_s ${_srcs})
    get_filename_component(_abs ${_s} ABSOLUTE)
    get_source_file_property(_apart ${_abs} SKIP_UNITY_BUILD_INCLUSION)
    get_source_file_property(_generated ${_abs} GENERATED)
    if(NOT _apart AND NOT _generated AND _abs MATCHES "\\.cpp$")
      list(APPEND _batched ${_abs})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES _batched)
  list(SORT _batched)
  # Groups of whole folders, "|"-separated lists of sources.
  set(_groups "")
  set(_group "")
  set(_groupsize 0)
  set(_folder "")
  set(_folderfiles "")
  set(_foldersize 0)
  foreach(_abs ${_batched} "")
    get_filename_component(_d "${_abs}" DIRECTORY)
    if(_abs AND _d STREQUAL _folder)
      list(APPEND _folderfiles ${_abs})
      math(EXPR _foldersize "${_foldersize} + 1")
      continue()
    endif()
    if(_foldersize GREATER 0)
      math(EXPR _sum "${_groupsize} + ${_foldersize}")
      if(_groupsize GREATER 0 AND _sum GREATER size)
        string(REPLACE ";" "|" _g "${_group}")
        list(APPEND _groups "${_g}")
        set(_group "")
        set(_groupsize 0)
      endif()
      list(APPEND _group ${_folderfiles})
      math(EXPR _groupsize "${_groupsize} + ${_foldersize}")
    endif()
    set(_folder "${_d}")
    set(_folderfiles ${_abs})
    set(_foldersize 1)
  endforeach()
  if(_groupsize GREATER 0)
    string(REPLACE ";" "|" _g "${_group}")
    list(APPEND _groups "${_g}")
  endif()
  set(_n 0)
  foreach(_g ${_groups})
    string(REPLACE "|" ";" _files "${_g}")
    set(_text "")
    set(_count 0)
    foreach(_abs ${_files} "")
      if(_abs)
        file(RELATIVE_PATH _rel ${_dir} ${_abs})
        string(APPEND _text "#include \"${_rel}\"\n")
        math(EXPR _count "${_count} + 1")
      endif()
      if(_count GREATER 0 AND (_count EQUAL size OR NOT _abs))
        # Written only when its text changes, so a new configure rebuilds nothing.
        file(CONFIGURE OUTPUT ${_dir}/batch_${_n}.cpp
             CONTENT "/* generated: sources compiled as one */\n${_text}")
        target_sources(${name} PRIVATE ${_dir}/batch_${_n}.cpp)
        math(EXPR _n "${_n} + 1")
        set(_text "")
        set(_count 0)
      endif()
    endforeach()
  endforeach()
  if(_batched)
    set_source_files_properties(${_batched} PROPERTIES HEADER_FILE_ONLY ON)
  endif()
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
  # Each embedded file holds the same file-local names; it never joins a batch.
  set_source_files_properties(${_out} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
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

# Precompiled headers. Nearly every source includes much of the standard
# library and the platform's base vocabulary (types, CString, handles, the
# Win32 calls, the database layer's base), and the tests add GoogleTest:
# parsing those headers was most of a compile. They are compiled once into
# two shared headers, one for the libraries (-fPIC) and one for the test
# programs (-fPIE, with GoogleTest), and every target of the matching kind
# reuses one (kestrane_precompiled_headers). The header lists hold only
# headers that change rarely: a change to one of them rebuilds everything.
# The sources keep their own includes: without KESTRANE_PCH each file builds
# on them alone (scripts/check-includes). Off by default: with the string
# header from a precompiled header, GCC 12 reports a false -Warray-bounds
# inside std::string's operator+ in some sources (platform/src/db/pool.cpp,
# db/src/pgfunctions.cpp), which fails a build with warnings as errors.
# clang has no such report and loads a precompiled header lazily: with clang
# (the sanitizer build) the option is on by default.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND NOT KESTRANE_FUZZ)
  set(_kestrane_pch_default ON)
else()
  set(_kestrane_pch_default OFF)
endif()
option(KESTRANE_PCH "Precompile the standard library and the platform's base headers" ${_kestrane_pch_default})
set(KESTRANE_PCH_HEADERS
  <algorithm> <array> <cstdarg> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <ctime>
  <deque> <filesystem> <fstream> <functional> <iterator> <map> <memory> <mutex> <optional>
  <span> <string> <string_view> <utility> <variant> <vector>
  <platform/types.h> <platform/cstring.h> <platform/handles.h> <platform/ctime.h>
  <platform/app.h> <platform/exception.h> <platform/winapi.h> <platform/geometry.h>
  <platform/textmetrics.h> <platform/commoncontrols.h> <platform/ui.h> <platform/mfc.h>
  <platform/dbdialect.h> <platform/sqlrewrite.h> <platform/dbcolumns.h>
  <platform/dbexception.h> <platform/dbconnection.h>)

# GCC checks that a precompiled header was made with the flags of its user
# (-fPIC or -fPIE, the sanitizers, -g, -O); with -Winvalid-pch, which CMake
# passes, one that does not fit is a warning, so an error under
# KESTRANE_WERROR. The libFuzzer build (clang) goes without.
if(KESTRANE_PCH AND NOT KESTRANE_FUZZ)
  if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-fpch-preprocess)
  endif()
  set(_pch_src ${CMAKE_BINARY_DIR}/kestrane_pch.cpp)
  file(CONFIGURE OUTPUT ${_pch_src} CONTENT "// Holds a shared precompiled header.\n")
  add_library(kestrane_pch OBJECT ${_pch_src})
  target_include_directories(kestrane_pch PRIVATE ${PROJECT_SOURCE_DIR}/platform/include)
  target_precompile_headers(kestrane_pch PRIVATE ${KESTRANE_PCH_HEADERS})
  add_library(kestrane_pch_tests OBJECT ${_pch_src})
  set_target_properties(kestrane_pch_tests PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(kestrane_pch_tests PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
  target_include_directories(kestrane_pch_tests PRIVATE ${PROJECT_SOURCE_DIR}/platform/include)
  target_link_libraries(kestrane_pch_tests PRIVATE GTest::gtest)
  target_precompile_headers(kestrane_pch_tests PRIVATE ${KESTRANE_PCH_HEADERS} <gtest/gtest.h>)
  # Made with the test programs' own options (kestrane_tests): clang refuses
  # a precompiled header built at another optimisation level.
  kestrane_test_options(kestrane_pch_tests)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # Without a time stamp inside, ccache can cache the header and what is
    # built on it.
    target_compile_options(kestrane_pch PRIVATE -Xclang -fno-pch-timestamp)
    target_compile_options(kestrane_pch_tests PRIVATE -Xclang -fno-pch-timestamp)
  endif()
endif()

# kestrane_precompiled_headers(<folder>): every C++ library defined under
# <folder> reuses the libraries' precompiled header, every test program of
# kestrane_tests the tests'. Targets with Qt's flags (-fPIC in programs,
# its own defines) or hidden visibility compile without one, as do the other
# programs (a few files each).
function(kestrane_precompiled_headers folder)
  if(NOT TARGET kestrane_pch)
    return()
  endif()
  get_property(_targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_t ${_targets})
    if(_t MATCHES "^kestrane_pch")
      continue()
    endif()
    get_target_property(_type ${_t} TYPE)
    get_target_property(_libs ${_t} LINK_LIBRARIES)
    get_target_property(_vis ${_t} CXX_VISIBILITY_PRESET)
    if(_vis OR "${_libs}" MATCHES "Qt6::|desktop")
      continue()
    endif()
    if(_type MATCHES "^(SHARED|STATIC|OBJECT|MODULE)_LIBRARY$")
      target_precompile_headers(${_t} REUSE_FROM kestrane_pch)
    elseif(_type STREQUAL "EXECUTABLE")
      get_target_property(_test ${_t} KESTRANE_TEST_PROGRAM)
      if(_test)
        target_precompile_headers(${_t} REUSE_FROM kestrane_pch_tests)
      endif()
    endif()
  endforeach()
  get_property(_subs DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(_s ${_subs})
    kestrane_precompiled_headers(${_s})
  endforeach()
endfunction()
