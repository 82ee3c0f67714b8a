# Run by ctest before its tests (a test include file of each test program):
# lists the program's GoogleTest suites and adds one ctest test per group of
# suites, running the group's cases in one process. A suite of many cases is
# a group of its own, "<program>.<suite>"; small suites that follow each other
# share one, "<program>.<suite>+<suite>+...": starting a test process (the
# sanitizers, the libraries, a first database or window) cost more than most
# small suites take. The list is made again only when the program, this
# script or the program's include file (its case weight) is newer than it.
# A suite whose name ends in "Apart" is always a group of its own.
#
# Expects: KT_PROGRAM (the program's file), KT_NAME (its target name),
# KT_LIST (the file of ctest commands to write and include), KT_WORKDIR,
# KT_CASE_WEIGHT (what a case off PostgreSQL counts).

# A group holds suites up to this weight: a case counts KT_CASE_WEIGHT (1 for
# most programs), a case on PostgreSQL 3 more (a database copied and dropped
# on the server). At this weight most groups take under half a minute; the
# longest, a few suites of slow cases (reports over a whole district), about
# two minutes with ctest running one group a core: a seventh of the timeout
# scripts/test gives each group, so a machine loaded to several times its
# cores still finishes every group in time.
set(_kt_group_weight 75)

function(_kt_add_group)
  if(_group STREQUAL "")
    return()
  endif()
  list(JOIN _group "+" _name)
  list(TRANSFORM _group APPEND ".*" OUTPUT_VARIABLE _patterns)
  list(JOIN _patterns ":" _filter)
  set(_test "${KT_NAME}.${_name}")
  string(APPEND _script
         "add_test([==[${_test}]==] [==[${KT_PROGRAM}]==] [==[--gtest_filter=${_filter}]==] --gtest_brief=1)\n"
         "set_tests_properties([==[${_test}]==] PROPERTIES WORKING_DIRECTORY [==[${KT_WORKDIR}]==] "
         "ENVIRONMENT [==[LC_ALL=C;TZ=America/Denver]==])\n")
  set(_script "${_script}" PARENT_SCOPE)
endfunction()

if(NOT EXISTS "${KT_LIST}" OR "${KT_PROGRAM}" IS_NEWER_THAN "${KT_LIST}"
   OR "${CMAKE_PARENT_LIST_FILE}" IS_NEWER_THAN "${KT_LIST}" OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${KT_LIST}")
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
      # Each suite with its weight, in the program's order.
      set(_suites "")
      set(_weights "")
      set(_weight 0)
      foreach(_line IN LISTS _lines)
        # A suite's line has no indent and ends with "." (and perhaps a
        # "# TypeParam = ..." comment); its cases follow indented.
        if(_line MATCHES "^([^ #][^ ]*)\\.( *#.*)?$")
          if(NOT _suites STREQUAL "")
            list(APPEND _weights ${_weight})
          endif()
          list(APPEND _suites "${CMAKE_MATCH_1}")
          set(_weight 0)
        elseif(_line MATCHES "^  [^ ]*/PostgreSQL( |$)")
          math(EXPR _weight "${_weight} + ${KT_CASE_WEIGHT} + 3")
        elseif(_line MATCHES "^  [^ ]")
          math(EXPR _weight "${_weight} + ${KT_CASE_WEIGHT}")
        endif()
      endforeach()
      if(NOT _suites STREQUAL "")
        list(APPEND _weights ${_weight})
      endif()
      set(_group "")
      set(_sum 0)
      foreach(_s _w IN ZIP_LISTS _suites _weights)
        # A suite named "...Apart" is a group of its own whatever its
        # weight: few cases that each take minutes (a sweep of every page
        # on screen), run beside the other groups rather than after them.
        if(_s MATCHES "Apart$")
          math(EXPR _w "${_kt_group_weight} + 1")
        endif()
        math(EXPR _next "${_sum} + ${_w}")
        if(NOT _group STREQUAL "" AND _next GREATER _kt_group_weight)
          _kt_add_group()
          set(_group "")
          set(_next ${_w})
        endif()
        list(APPEND _group "${_s}")
        set(_sum ${_next})
      endforeach()
      _kt_add_group()
    endif()
  endif()
  file(WRITE "${KT_LIST}" "${_script}")
endif()
include("${KT_LIST}")
