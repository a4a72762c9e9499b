# Helpers shared by every area, test, benchmark and fuzz folder.

# Adds every folder below ROOT that holds a CMakeLists.txt, outermost first;
# nested area folders (rules/state, game/field, ...) are found as well.
function(pel_add_subdirs ROOT)
  file(GLOB_RECURSE lists RELATIVE ${ROOT} CONFIGURE_DEPENDS ${ROOT}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(l IN LISTS lists)
    get_filename_component(d ${l} DIRECTORY)
    add_subdirectory(${ROOT}/${d})
  endforeach()
endfunction()

# Sets OUT to the files matching the patterns below the calling folder,
# leaving out nested folders that have a CMakeLists.txt of their own.
function(pel_own_sources OUT)
  set(patterns)
  foreach(p IN LISTS ARGN)
    list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${p})
  endforeach()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${patterns})
  file(GLOB_RECURSE nested RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(n IN LISTS nested)
    get_filename_component(d ${n} DIRECTORY)
    list(FILTER srcs EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${d}/")
  endforeach()
  set(${OUT} ${srcs} PARENT_SCOPE)
endfunction()

# Small libraries own the precompiled headers that every area, test,
# benchmark and fuzz target reuses: parsing the standard library, Eigen and
# the test framework (and, for the game's tests, its common headers) once
# per build instead of once per file takes about half of the compile time
# away. PEL_PCH=OFF builds without them.
option(PEL_PCH "Reuse precompiled common headers" ON)
function(pel_add_pch_owners)
  if(NOT PEL_PCH)
    return()
  endif()
  add_library(pel_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch/pel_pch.cpp)
  target_link_libraries(pel_pch PRIVATE Eigen3::Eigen)
  target_precompile_headers(pel_pch PRIVATE
                            "$<$<COMPILE_LANGUAGE:CXX>:${PROJECT_SOURCE_DIR}/cmake/pch/pel_pch.h>")
endfunction()
# The fuzzers' coverage instrumentation is for the code they reach; test
# code compiled with it takes a third longer and gains nothing. The test
# code keeps AddressSanitizer but not the undefined-behaviour checks, which
# are for the code under test (the libraries keep every one): they take a
# fifth of a test unit's compile time at -O0.
function(pel_test_code_instrumentation TARGET)
  get_target_property(opts ${TARGET} COMPILE_OPTIONS)
  if(opts)
    list(REMOVE_ITEM opts -fsanitize=fuzzer-no-link)
    if("-fsanitize=address,undefined" IN_LIST opts)
      list(REMOVE_ITEM opts ${PEL_ASAN_UBSAN_FLAGS})
      list(APPEND opts -fsanitize=address -fno-omit-frame-pointer)
    endif()
    set_target_properties(${TARGET} PROPERTIES COMPILE_OPTIONS "${opts}")
  endif()
endfunction()
# In a gcc build the test code is compiled by clang where it is installed:
# at -O0 gcc takes about 1.6 times as long on the large grouped test units,
# and the code the tests check, the libraries, stays gcc's. Both compilers
# share the C++ library and its ABI.
option(PEL_TESTS_WITH_CLANG "Compile the test code of a gcc build with clang" ON)
if(PEL_TESTS_WITH_CLANG AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  find_program(PEL_TEST_CLANGXX NAMES clang++)
  if(PEL_TEST_CLANGXX)
    # Without ccache the script runs clang itself.
    set(PEL_TEST_CLANG_LAUNCHER "")
    if(CCACHE_PROGRAM)
      set(PEL_TEST_CLANG_LAUNCHER "${CCACHE_PROGRAM}")
    endif()
    set(PEL_TEST_LAUNCHER ${CMAKE_BINARY_DIR}/clang-test-compile)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/clang-test-compile.in ${PEL_TEST_LAUNCHER} @ONLY
                   FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                    WORLD_READ WORLD_EXECUTE)
  endif()
endif()
function(pel_test_compiler TARGET)
  if(PEL_TEST_LAUNCHER)
    set_target_properties(${TARGET} PROPERTIES CXX_COMPILER_LAUNCHER ${PEL_TEST_LAUNCHER})
  endif()
endfunction()
function(pel_add_test_pch_owner)
  if(NOT PEL_PCH)
    return()
  endif()
  add_library(pel_test_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch/pel_pch.cpp)
  target_link_libraries(pel_test_pch PRIVATE Eigen3::Eigen GTest::gtest GTest::gmock)
  target_compile_options(pel_test_pch PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage> -O0)
  pel_test_code_instrumentation(pel_test_pch)
  pel_test_compiler(pel_test_pch)
  target_include_directories(pel_test_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch)
  target_precompile_headers(pel_test_pch PRIVATE
                            "$<$<COMPILE_LANGUAGE:CXX>:${PROJECT_SOURCE_DIR}/cmake/pch/pel_test_pch.h>")
  # The programs that test the rule layer and the areas above it also share
  # the game's own common headers. The owner links the rule layer for its
  # include paths and definitions only.
  add_library(pel_game_test_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch/pel_pch.cpp)
  target_link_libraries(pel_game_test_pch PRIVATE rules Eigen3::Eigen GTest::gtest GTest::gmock)
  target_compile_options(pel_game_test_pch PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage> -O0)
  pel_test_code_instrumentation(pel_game_test_pch)
  pel_test_compiler(pel_game_test_pch)
  target_include_directories(pel_game_test_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch)
  target_precompile_headers(pel_game_test_pch PRIVATE
                            "$<$<COMPILE_LANGUAGE:CXX>:${PROJECT_SOURCE_DIR}/cmake/pch/pel_game_test_pch.h>")
endfunction()
# Makes TARGET compile against the precompiled headers of OWNER.
function(pel_use_pch TARGET OWNER)
  if(PEL_PCH AND TARGET ${OWNER})
    target_link_libraries(${TARGET} PRIVATE Eigen3::Eigen)
    set_target_properties(${TARGET} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${OWNER})
  endif()
endfunction()

# The areas from the bottom up: an area links only areas before it, so the
# areas form a graph without cycles and any linker reads each archive once.
# A new area takes its place here.
set(PEL_AREA_ORDER
  pel_base pel_geom pel_platform pel_sys pel_resource pel_render pel_effect pel_geommeshes pel_geomdynamics
  pel_storage
  data_tables ui game_talk ui_scene game_chara game_hud ui_items game_shopkit
  game_field game_menu game_shop game_storage game_title game_notebook game_minigame
  pel_appsystem render_fieldcamera game_mapview rules_runtime rules_scriptvars rules pel_saverules game_maingame pel_appmain)

# Fails the configuration when area NAME links an area that is not below it.
function(pel_check_area_order NAME)
  list(FIND PEL_AREA_ORDER ${NAME} own)
  if(own EQUAL -1)
    message(FATAL_ERROR "Area ${NAME} is not in PEL_AREA_ORDER (cmake/PelTargets.cmake)")
  endif()
  foreach(dep IN LISTS ARGN)
    list(FIND PEL_AREA_ORDER ${dep} at)
    if(at GREATER_EQUAL own)
      message(FATAL_ERROR "Area ${NAME} links ${dep}, which is not below it in PEL_AREA_ORDER")
    endif()
  endforeach()
endfunction()

# Parsing the headers takes most of the compile time of a library file, so
# an area's files are compiled in groups of a few from the same folder, in
# name order, each group one unit. Small groups keep a new file's file-local
# names among a few neighbours of one author; a file whose file-local names
# meet a neighbour's is compiled alone: cmake/unity-alone.txt lists it with
# the reason.
# PEL_UNITY=OFF compiles every file alone.
option(PEL_UNITY "Compile the areas' files in small groups" ON)
set(PEL_UNITY_BATCH 8 CACHE STRING "Most files of one folder in one area unit")
function(pel_unity_groups TARGET)
  if(NOT PEL_UNITY)
    return()
  endif()
  set_target_properties(${TARGET} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  set(list ${PROJECT_SOURCE_DIR}/cmake/unity-alone.txt)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list})
  file(STRINGS ${list} alone REGEX "^[^#]")
  list(TRANSFORM alone REPLACE "[ \t]*#.*$" "")
  set(sorted ${ARGN})
  list(SORT sorted)
  foreach(s IN LISTS sorted)
    get_filename_component(d ${s} DIRECTORY)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${d})
    string(MAKE_C_IDENTIFIER "${rel}" base)
    if(NOT DEFINED seen_${base})
      set(seen_${base} 0)
    endif()
    math(EXPR chunk "${seen_${base}} / ${PEL_UNITY_BATCH}")
    math(EXPR seen_${base} "${seen_${base}} + 1")
    file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${s})
    if(path IN_LIST alone)
      set_source_files_properties(${s} TARGET_DIRECTORY ${TARGET} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    else()
      set_source_files_properties(${s} TARGET_DIRECTORY ${TARGET} PROPERTIES UNITY_GROUP ${base}_${chunk})
    endif()
  endforeach()
  # gcc takes the grouped files for headers and flags their types in
  # anonymous namespaces.
  target_compile_options(${TARGET} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# pel_add_area(<target> [DEPS <target>...] [PRIVATE_DEPS ...])
# A static library of all sources below the calling folder, except nested
# folders that are areas of their own (they have their own CMakeLists.txt).
function(pel_add_area NAME)
  cmake_parse_arguments(A "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  pel_own_sources(srcs *.cpp *.c)
  if(NOT srcs)
    # An area whose code has not come yet still links.
    set(empty ${CMAKE_CURRENT_BINARY_DIR}/${NAME}_empty.cpp)
    file(WRITE ${empty} "")
    set(srcs ${empty})
  endif()
  add_library(${NAME} STATIC ${srcs})
  pel_use_pch(${NAME} pel_pch)
  pel_unity_groups(${NAME} ${srcs})
  target_include_directories(${NAME} PUBLIC ${PROJECT_SOURCE_DIR}/app/src)
  target_link_libraries(${NAME} PUBLIC ${A_DEPS} Threads::Threads PRIVATE ${A_PRIVATE_DEPS})
  pel_check_area_order(${NAME} ${A_DEPS} ${A_PRIVATE_DEPS})
endfunction()

# With the vptr check, code that reads the play data (from the
# conversation area up) names its type information, which the play data's
# slot part above the rules defines: a program linking such an area links
# that part too.
function(pel_link_playdata_types TARGET)
  list(FIND PEL_AREA_ORDER game_talk reader)
  foreach(lib IN LISTS ARGN)
    list(FIND PEL_AREA_ORDER ${lib} at)
    if(at GREATER_EQUAL reader)
      target_link_libraries(${TARGET} PRIVATE pel_saverules)
      return()
    endif()
  endforeach()
endfunction()

# pel_add_tests(<target> LIBS <lib>... [LABELS <label>...] [SHARDS <n>]
#               [COST <seconds>]): one
# GoogleTest program of every .cpp below the calling folder, registered with
# CTest as one entry (or one per shard): a process per test case would cost
# more to start than most cases take to run. Each run writes its results to
# test-results/<target>[-<shard>].xml and prints only what failed. COST is
# the program's rough run time under the sanitizers: CTest starts the
# costliest entries first, so a fresh build folder, which has no timings of
# its own yet, does not leave one long program running alone at the end.
function(pel_add_tests NAME)
  cmake_parse_arguments(A "" "SHARDS;COST" "LIBS;LABELS" ${ARGN})
  pel_own_sources(srcs *.cpp)
  add_executable(${NAME} ${srcs})
  set_property(GLOBAL APPEND PROPERTY PEL_PROGRAMS ${NAME})
  set(pch pel_test_pch)
  list(FIND PEL_AREA_ORDER rules game)
  foreach(lib IN LISTS A_LIBS)
    list(FIND PEL_AREA_ORDER ${lib} at)
    if(at GREATER_EQUAL game)
      set(pch pel_game_test_pch)
    endif()
  endforeach()
  pel_use_pch(${NAME} ${pch})
  pel_test_code_instrumentation(${NAME})
  pel_test_compiler(${NAME})
  # Test files share the heavy test-framework headers: the files of one
  # folder are compiled as one unit, which parses those headers once. A
  # folder's files have one author, so their names are kept apart there.
  set_target_properties(${NAME} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  foreach(s IN LISTS srcs)
    get_filename_component(d ${s} DIRECTORY)
    file(RELATIVE_PATH d ${PROJECT_SOURCE_DIR} ${d})
    string(MAKE_C_IDENTIFIER "${d}" group)
    set_source_files_properties(${s} TARGET_DIRECTORY ${NAME} PROPERTIES UNITY_GROUP ${group})
  endforeach()
  # gcc takes the grouped files for headers and flags their fixtures in
  # anonymous namespaces.
  target_compile_options(${NAME} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  # The test code itself is compiled without optimisation in every
  # configuration: on the large grouped units the optimiser takes two
  # thirds of an optimised build, and the code it would check is in the
  # libraries, which keep their configuration.
  target_compile_options(${NAME} PRIVATE -O0)
  # A sanitizer build's line tables serve its reports; the test code's own
  # frames keep their names without them, its failed checks and the
  # undefined-behaviour checks name file and line anyway, and the tables
  # take a tenth of its compile time.
  if(PEL_SANITIZER_BUILD)
    target_compile_options(${NAME} PRIVATE -g0)
  endif()
  target_link_libraries(${NAME} PRIVATE ${A_LIBS} pel_newdelete GTest::gtest GTest::gmock GTest::gtest_main)
  target_link_libraries(${NAME} PRIVATE pel_test_strict)
  pel_link_playdata_types(${NAME} ${A_LIBS})
  target_include_directories(${NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/tools)
  # Tests that read files of the repository find them here.
  target_compile_definitions(${NAME} PRIVATE PEL_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # The ThreadSanitizer build runs only the programs it lists.
  if(PEL_TSAN)
    pel_tsan_wants(${NAME} wanted)
    if(NOT wanted)
      set_target_properties(${NAME} PROPERTIES EXCLUDE_FROM_ALL ON)
      return()
    endif()
    pel_tsan_test(${NAME})
    list(APPEND A_LABELS tsan)
  endif()
  if(NOT A_SHARDS)
    set(A_SHARDS 1)
  endif()
  math(EXPR last "${A_SHARDS} - 1")
  foreach(i RANGE ${last})
    set(entry ${NAME})
    set(env "PEL_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
    if(A_SHARDS GREATER 1)
      set(entry ${NAME}-${i})
      list(APPEND env "GTEST_TOTAL_SHARDS=${A_SHARDS}" "GTEST_SHARD_INDEX=${i}")
    endif()
    add_test(NAME ${entry} COMMAND ${NAME} --gtest_brief=1
             --gtest_output=xml:${CMAKE_BINARY_DIR}/test-results/${entry}.xml)
    set_tests_properties(${entry} PROPERTIES ENVIRONMENT "${env}")
    if(A_LABELS)
      set_tests_properties(${entry} PROPERTIES LABELS "${A_LABELS}")
    endif()
    if(A_COST)
      math(EXPR cost "${A_COST} / ${A_SHARDS}")
      set_tests_properties(${entry} PROPERTIES COST ${cost})
    endif()
  endforeach()
endfunction()

# pel_add_benchmarks(LIBS <lib>...): one Google Benchmark program per .cpp in
# the calling folder, named bench_<file>.
function(pel_add_benchmarks)
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(s IN LISTS srcs)
    get_filename_component(n ${s} NAME_WE)
    add_executable(bench_${n} ${s})
    pel_use_pch(bench_${n} pel_pch)
    target_link_libraries(bench_${n} PRIVATE ${A_LIBS} pel_newdelete benchmark::benchmark)
    pel_link_playdata_types(bench_${n} ${A_LIBS})
    target_include_directories(bench_${n} PRIVATE ${PROJECT_SOURCE_DIR}/bench)
  endforeach()
endfunction()

# pel_add_fuzzers(LIBS <lib>... [RUNS <n>]): one libFuzzer program per .cpp in
# the calling folder, named fuzz_<file>; its seed corpus is corpus/<file>/.
# RUNS sets how many inputs CI runs, the corpus first (default: the
# test script's), for targets whose inputs run slowly. CORPUS_ONLY names
# targets (file names without .cpp) whose code takes other paths from run
# to run (threads, child processes): mutations from a fixed seed would not
# repeat there, so CI runs their corpus alone and scripts/fuzz explores.
function(pel_add_fuzzers)
  cmake_parse_arguments(A "" "RUNS" "LIBS;CORPUS_ONLY" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(s IN LISTS srcs)
    get_filename_component(n ${s} NAME_WE)
    # CI runs each target over its committed seeds only: a target without
    # them would test nothing there.
    file(GLOB seeds ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${n}/*)
    if(NOT seeds)
      message(FATAL_ERROR "Fuzz target ${n} has no seed corpus in ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${n}/")
    endif()
    add_executable(fuzz_${n} ${s})
    set_property(GLOBAL APPEND PROPERTY PEL_PROGRAMS fuzz_${n})
    pel_use_pch(fuzz_${n} pel_pch)
    target_link_libraries(fuzz_${n} PRIVATE ${A_LIBS})
    pel_link_playdata_types(fuzz_${n} ${A_LIBS})
    target_include_directories(fuzz_${n} PRIVATE ${PROJECT_SOURCE_DIR}/tools)
    target_link_options(fuzz_${n} PRIVATE -fsanitize=fuzzer)
    set_property(GLOBAL APPEND PROPERTY PEL_FUZZ_TARGET_NAMES fuzz_${n})
    set(runs ${A_RUNS})
    if(n IN_LIST A_CORPUS_ONLY)
      set(runs corpus)
    endif()
    set_property(GLOBAL APPEND PROPERTY PEL_FUZZ_TARGETS
                 "$<TARGET_FILE:fuzz_${n}>|${CMAKE_CURRENT_SOURCE_DIR}/corpus/${n}|${runs}")
  endforeach()
endfunction()

# Sets OUT to every target TARGET links, directly or through others.
function(pel_link_closure TARGET OUT)
  set(todo ${TARGET})
  set(seen)
  while(todo)
    list(POP_FRONT todo t)
    if(NOT TARGET ${t} OR t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(libs ${t} LINK_LIBRARIES)
    get_target_property(ilibs ${t} INTERFACE_LINK_LIBRARIES)
    foreach(l IN LISTS libs ilibs)
      if(TARGET ${l})
        list(APPEND todo ${l})
      endif()
    endforeach()
  endwhile()
  set(${OUT} ${seen} PARENT_SCOPE)
endfunction()

# An inline function that a test unit and an area both emit keeps the copy
# of the first file the linker reads, and the test units come first: left
# alone, the engine's hot loops would call the test code's unoptimised
# copies of small matrix and container helpers. Each program therefore
# reads the engine's areas (below the storage layer) whole, before its own
# files, so that their copies are kept; the areas above them are read as
# usual (their play data's type information lives above them).
function(pel_prefer_library_copies)
  list(FIND PEL_AREA_ORDER pel_storage upper)
  get_property(programs GLOBAL PROPERTY PEL_PROGRAMS)
  foreach(p IN LISTS programs)
    pel_link_closure(${p} closure)
    set(engine)
    foreach(lib IN LISTS closure)
      list(FIND PEL_AREA_ORDER ${lib} at)
      if(at GREATER_EQUAL 0 AND at LESS upper)
        list(APPEND engine "$<TARGET_FILE:${lib}>")
      endif()
    endforeach()
    if(engine)
      target_link_options(${p} BEFORE PRIVATE "LINKER:--whole-archive" ${engine} "LINKER:--no-whole-archive")
    endif()
  endforeach()
endfunction()
