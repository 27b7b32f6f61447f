# velmora_library(NAME DIR [DEPS ...])
# A static library of every .cpp below DIR; an interface library while DIR has
# no source yet, so that the targets exist from the start.
# velmora_unity(TARGET BATCH SOURCES...)
# Compiles TARGET's sources in unity batches of at most BATCH files. Two files
# that define the same file-local name (a helper or a constant in an anonymous
# namespace), or whose declarations otherwise collide in one batch, are listed
# as a pair in cmake/unity-clashes.txt and go into different batches: each file
# goes, in the order given, into the first batch that has room and holds none
# of the files it clashes with. A line of one file keeps that file out of every
# batch. tools/unity_clashes.py finds the pairs of a target that no longer
# compiles in batches.
function(velmora_unity target batch)
  file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/unity-clashes.txt clash_lines REGEX "^[^#]")
  # A pair added to the list regroups the batches at the next build.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/unity-clashes.txt)
  set(batches 0)
  foreach(src ${ARGN})
    get_filename_component(path ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${path})
    set(partners "")
    set(alone FALSE)
    foreach(line ${clash_lines})
      string(REGEX REPLACE "[ \t]+" ";" pair "${line}")
      list(LENGTH pair count)
      list(GET pair 0 first)
      if(count EQUAL 1)
        if(first STREQUAL path)
          set(alone TRUE)
        endif()
      else()
        list(GET pair 1 second)
        if(first STREQUAL path)
          list(APPEND partners ${second})
        elseif(second STREQUAL path)
          list(APPEND partners ${first})
        endif()
      endif()
    endforeach()
    if(alone)
      set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      continue()
    endif()
    set(chosen ${batches})
    set(i 0)
    while(i LESS batches)
      list(LENGTH batch_${i} size)
      if(size LESS batch)
        set(free TRUE)
        foreach(partner ${partners})
          if(partner IN_LIST batch_${i})
            set(free FALSE)
            break()
          endif()
        endforeach()
        if(free)
          set(chosen ${i})
          break()
        endif()
      endif()
      math(EXPR i "${i} + 1")
    endwhile()
    if(chosen EQUAL batches)
      math(EXPR batches "${batches} + 1")
      set(batch_${chosen} "")
    endif()
    list(APPEND batch_${chosen} ${path})
    set_source_files_properties(${src} PROPERTIES UNITY_GROUP ${chosen})
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # GCC takes a type in an anonymous namespace, included into the batch file,
  # for one defined in a header; each file is still its own source.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

function(velmora_library name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARGN})
    # The test and play commands' builds compile the engine in unity batches:
    # most of a small engine file's compile time goes to the headers it shares
    # with its neighbours, which a batch parses and instantiates once.
    if(VELMORA_UNITY_LIBRARIES)
      velmora_unity(${name} 16 ${sources})
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# velmora_tests(NAME LABEL label SOURCES ... LIBS ... [ENV ...] [TIMEOUT s] [COST n] [BATCH n])
# One GoogleTest executable; every GoogleTest suite becomes a CTest test with
# LABEL (a suite of more than BATCH tests, default 10, a test per part; BATCH 1
# for programs of long tests: a test each, run side by side), each of its
# tests bounded by TIMEOUT (default 300 s).
# COST: a higher number starts the program's tests earlier in a parallel run
# (the long play-throughs and soaks, and the programs that hold the longest
# tests, so that they overlap the short tests instead of ending the run alone
# on a machine with few cores).
function(velmora_tests name)
  cmake_parse_arguments(T "" "LABEL;TIMEOUT;COST;BATCH" "SOURCES;LIBS;ENV" ${ARGN})
  if(NOT T_LABEL)
    set(T_LABEL unit)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  if(NOT T_COST)
    set(T_COST 0)
  endif()
  if(NOT T_BATCH AND T_LABEL STREQUAL "window")
    # Each window test under an X server of its own, as before suites ran in
    # one process: a server shared by a suite's tests was once lost to another
    # run on the same display number.
    set(T_BATCH 1)
  elseif(NOT T_BATCH)
    set(T_BATCH 10)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock velmora_test_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  # Unity batches: under the sanitizers most of a test file's compile time goes
  # to the GoogleTest, standard-library and engine inline code that every file
  # instantiates again; a batch of files compiles that code once.
  velmora_unity(${name} 8 ${T_SOURCES})
  # The test files themselves unoptimised under the sanitizers: they hold most
  # of the compile time and little of the run time (the engine is at -O1).
  if(VELMORA_SANITIZE)
    target_compile_options(${name} PRIVATE -O0)
  endif()
  # Window tests need an X server: each runs under its own Xvfb, which picks
  # its display number itself and never resets (tools/xvfb_run.sh says why).
  if(T_LABEL STREQUAL "window")
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "bash;${PROJECT_SOURCE_DIR}/tools/xvfb_run.sh")
  endif()
  # Leaks are checked everywhere; the system libraries' own are suppressed by name.
  # The sanitizer runtime's record of dynamic TLS blocks (those of libraries
  # loaded later, such as the GL driver and LLVM) guesses a block's bounds
  # from a header that today's C library no longer writes: when a block falls
  # 16 bytes past a page boundary, the leak checker's tracer scans a made-up
  # range and dies of a segmentation fault at exit. Without that record the
  # static TLS (ours) is still scanned; the driver's own blocks only hold the
  # driver's allocations, which are suppressed by name anyway. (The leak
  # checker reads the common sanitizer options from LSAN_OPTIONS too.)
  list(APPEND T_ENV "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan-suppressions.txt:print_suppressions=0:intercept_tls_get_addr=0")
  # One CTest test per GoogleTest suite (tools/ctest_suites.py says why), listed
  # as soon as the program is linked, beside the build's other steps: CTest
  # reads the tests one program after the other before the first test starts,
  # so a list made then holds up the whole run (a sanitized start and a Python
  # start per program). Listing needs no X server, so window programs are
  # listed without one. When CTest finds a list older than its program or the
  # lister (a program built before this step existed, or the lister changed),
  # it makes that list again itself, as GoogleTest's own PRE_TEST discovery does.
  get_target_property(emulator ${name} CROSSCOMPILING_EMULATOR)
  if(NOT emulator)
    set(emulator "")
  endif()
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites")
  string(REPLACE ";" "$<SEMICOLON>" env_argument "${T_ENV}")
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND "${Python3_EXECUTABLE}" "${PROJECT_SOURCE_DIR}/tools/ctest_suites.py"
      "${base}.cmake" "${CMAKE_CURRENT_BINARY_DIR}" ${T_LABEL} ${T_TIMEOUT} ${T_COST} ${T_BATCH} 60 "${env_argument}"
      -- ${emulator} "$<TARGET_FILE:${name}>"
    VERBATIM)
  string(CONCAT include
    "if(EXISTS \"$<TARGET_FILE:${name}>\")\n"
    "  if(NOT EXISTS \"${base}.cmake\" OR\n"
    "     NOT \"${base}.cmake\" IS_NEWER_THAN \"$<TARGET_FILE:${name}>\" OR\n"
    "     NOT \"${base}.cmake\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\" OR\n"
    "     NOT \"${base}.cmake\" IS_NEWER_THAN \"${PROJECT_SOURCE_DIR}/tools/ctest_suites.py\")\n"
    "    execute_process(COMMAND \"${Python3_EXECUTABLE}\" \"${PROJECT_SOURCE_DIR}/tools/ctest_suites.py\"\n"
    "      \"${base}.cmake\" \"${CMAKE_CURRENT_BINARY_DIR}\" ${T_LABEL} ${T_TIMEOUT} ${T_COST} ${T_BATCH} 60 \"${T_ENV}\"\n"
    "      -- ${emulator} \"$<TARGET_FILE:${name}>\" RESULT_VARIABLE listed)\n"
    "    if(NOT listed EQUAL 0)\n"
    "      file(REMOVE \"${base}.cmake\")\n"
    "      message(FATAL_ERROR \"could not list the tests of ${name}\")\n"
    "    endif()\n"
    "  endif()\n"
    "  include(\"${base}.cmake\")\n"
    "else()\n"
    "  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\n"
    "endif()\n")
  file(GENERATE OUTPUT "${base}_include.cmake" CONTENT "${include}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()
