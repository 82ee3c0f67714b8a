# Run by ctest before its tests (a test include file of each test program):
# lists the program's GoogleTest suites and adds one ctest test per suite,
# "<program>.<suite>", running that suite's cases in one process. The list is
# made again only when the program is newer than it.
#
# Expects: KT_PROGRAM (the program's file), KT_NAME (its target name),
# KT_LIST (the file of ctest commands to write and include), KT_WORKDIR.
if(NOT EXISTS "${KT_LIST}" OR "${KT_PROGRAM}" IS_NEWER_THAN "${KT_LIST}")
  set(_script "")
  if(NOT EXISTS "${KT_PROGRAM}")
    # Not built: one failing test says so, rather than no tests at all.
    string(APPEND _script "add_test([==[${KT_NAME}.NotBuilt]==] [==[${KT_PROGRAM}]==])\n")
  else()
    execute_process(COMMAND "${KT_PROGRAM}" --gtest_list_tests
                    WORKING_DIRECTORY "${KT_WORKDIR}" TIMEOUT 60
                    OUTPUT_VARIABLE _out RESULT_VARIABLE _rc)
    if(NOT _rc EQUAL 0)
      message(WARNING "${KT_PROGRAM} --gtest_list_tests failed (${_rc})")
      string(APPEND _script "add_test([==[${KT_NAME}.ListFailed]==] [==[${KT_PROGRAM}]==] --gtest_list_tests)\n")
    else()
      string(REPLACE ";" "\\;" _out "${_out}")
      string(REPLACE "\n" ";" _lines "${_out}")
      foreach(_line IN LISTS _lines)
        # A suite's line has no indent and ends with "." (and perhaps a
        # "# TypeParam = ..." comment); its cases follow indented.
        if(_line MATCHES "^([^ #][^ ]*)\\.( *#.*)?$")
          set(_suite "${CMAKE_MATCH_1}")
          set(_test "${KT_NAME}.${_suite}")
          string(APPEND _script
                 "add_test([==[${_test}]==] [==[${KT_PROGRAM}]==] [==[--gtest_filter=${_suite}.*]==] --gtest_brief=1)\n"
                 "set_tests_properties([==[${_test}]==] PROPERTIES WORKING_DIRECTORY [==[${KT_WORKDIR}]==] "
                 "ENVIRONMENT [==[LC_ALL=C;TZ=America/Denver]==])\n")
        endif()
      endforeach()
    endif()
  endif()
  file(WRITE "${KT_LIST}" "${_script}")
endif()
include("${KT_LIST}")
