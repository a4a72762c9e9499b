# The ThreadSanitizer build (PEL_TSAN): clang, the system allocator, and only
# the test programs named in tests/tsan-programs.txt, those whose code hands
# objects or work to another thread. The global new/delete replacement is
# left out altogether: its operators and the sanitizer's own clash at link
# time. The listed programs also link the eager test releaser
# (tests/support/eagerreleaser.cpp), which deletes each handed-over object at
# once on a thread of its own, so a hand-over that leaves a live node in the
# tree races where ThreadSanitizer sees it.
option(PEL_TSAN "Build the listed test programs with ThreadSanitizer" OFF)
if(NOT PEL_TSAN)
  return()
endif()
if(PEL_SANITIZE OR PEL_FUZZ)
  message(FATAL_ERROR "PEL_TSAN builds apart from PEL_SANITIZE and PEL_FUZZ: the sanitizers do not mix")
endif()
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "PEL_TSAN needs clang")
endif()
add_compile_options(-fsanitize=thread)
add_link_options(-fsanitize=thread)
set(PEL_BUILD_BENCH OFF CACHE BOOL "" FORCE)

set(PEL_TSAN_LIST ${CMAKE_CURRENT_LIST_DIR}/../tests/tsan-programs.txt)
set_property(DIRECTORY ${CMAKE_CURRENT_LIST_DIR}/.. APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PEL_TSAN_LIST})
# A line is a program's name, then "keep-releaser" for a program that tests
# the releasers themselves and so runs without the eager one.
file(STRINGS ${PEL_TSAN_LIST} lines REGEX "^[^#]")
set(PEL_TSAN_PROGRAMS)
set(PEL_TSAN_KEEP_RELEASER)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "#.*$" "" line "${line}")
  string(STRIP "${line}" line)
  if(line STREQUAL "")
    continue()
  endif()
  string(REGEX REPLACE "[ \t]+" ";" words "${line}")
  list(GET words 0 name)
  list(APPEND PEL_TSAN_PROGRAMS ${name})
  list(LENGTH words n)
  if(n GREATER 1)
    list(GET words 1 flag)
    if(NOT flag STREQUAL "keep-releaser" OR n GREATER 2)
      message(FATAL_ERROR "tests/tsan-programs.txt: cannot read \"${line}\"")
    endif()
    list(APPEND PEL_TSAN_KEEP_RELEASER ${name})
  endif()
endforeach()

# The test framework's own sources hold the hook the releaser drains on
# before each fixture's teardown; Debian ships them with its headers.
find_path(PEL_GTEST_SOURCE_DIR src/gtest-internal-inl.h
          PATHS /usr/src/googletest/googletest /usr/src/gtest NO_DEFAULT_PATH REQUIRED)

# True in OUT when the test program NAME is built in this configuration.
function(pel_tsan_wants NAME OUT)
  if(NAME IN_LIST PEL_TSAN_PROGRAMS)
    set(${OUT} TRUE PARENT_SCOPE)
  else()
    set(${OUT} FALSE PARENT_SCOPE)
  endif()
endfunction()

# Links the eager releaser into test program NAME, unless it keeps its own.
function(pel_tsan_test NAME)
  if(NOT TARGET pel_eagerreleaser)
    add_library(pel_eagerreleaser OBJECT ${PROJECT_SOURCE_DIR}/tests/support/eagerreleaser.cpp)
    target_link_libraries(pel_eagerreleaser PUBLIC pel_sys GTest::gtest)
    target_include_directories(pel_eagerreleaser SYSTEM PRIVATE ${PEL_GTEST_SOURCE_DIR})
    add_custom_target(pel_tsan_tests)
  endif()
  if(NOT NAME IN_LIST PEL_TSAN_KEEP_RELEASER)
    target_link_libraries(${NAME} PRIVATE pel_eagerreleaser)
  endif()
  add_dependencies(pel_tsan_tests ${NAME})
endfunction()

# Fails the configuration when the list names a program that no longer is.
function(pel_tsan_check_list)
  foreach(p IN LISTS PEL_TSAN_PROGRAMS)
    if(NOT TARGET ${p})
      message(FATAL_ERROR "tests/tsan-programs.txt names ${p}, which is no test program")
    endif()
  endforeach()
endfunction()
