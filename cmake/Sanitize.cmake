# kestrane_sanitize_programs(<folder>): every program defined under <folder>
# starts with the sanitizer options of sanitize/options.cpp, so a test, a
# process a test starts and kestrane40 itself all fail on any report.
set(KESTRANE_SANITIZE_OPTIONS ${CMAKE_CURRENT_LIST_DIR}/sanitize/options.cpp)
function(kestrane_sanitize_programs folder)
  get_property(_targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_t ${_targets})
    get_target_property(_type ${_t} TYPE)
    if(_type STREQUAL "EXECUTABLE")
      target_sources(${_t} PRIVATE ${KESTRANE_SANITIZE_OPTIONS})
    endif()
  endforeach()
  get_property(_subs DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(_s ${_subs})
    kestrane_sanitize_programs(${_s})
  endforeach()
endfunction()
