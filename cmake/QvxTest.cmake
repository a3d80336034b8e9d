# qvx_add_test(<source>): one QtTest program per source file, registered with CTest.
# Sources under a ui/ folder link the widget library and run on the offscreen platform.
#
# Labels (ctest -L <label>), read from what the source uses:
#   unit     no process, no pseudo-terminal: the fast tests
#   standin  the stand-in box or server, or a box of its own on a pseudo-terminal
#   program  the real executable
#   window   widgets on the offscreen platform (the ui/ folders)
function(qvx_test_labels source out)
  file(READ "${source}" text)
  set(labels)
  if(source MATCHES "/ui/")
    list(APPEND labels window)
  endif()
  if(text MATCHES "Standin(Server)?Process|SerialLinkHome|qvx-standin|posix_openpt")
    list(APPEND labels standin)
  endif()
  if(text MATCHES "/vozevorizeve\"")
    list(APPEND labels program)
  endif()
  if(NOT labels)
    set(labels unit)
  endif()
  set(${out} "${labels}" PARENT_SCOPE)
endfunction()

function(qvx_add_test source)
  get_filename_component(name "${source}" NAME_WE)
  add_executable(${name} "${source}")
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
  if(source MATCHES "/ui/")
    target_link_libraries(${name} PRIVATE qvx_program qvx_testsupport Qt6::Test)
  else()
    target_link_libraries(${name} PRIVATE qvx_core qvx_testsupport Qt6::Test)
  endif()
  set(environment "QT_QPA_PLATFORM=offscreen;QVX_TOOLS_DIR=${PROJECT_BINARY_DIR}/tools;QVX_BIN_DIR=${PROJECT_BINARY_DIR}/src;QVX_SOURCE_DIR=${PROJECT_SOURCE_DIR};QVX_ARTEFACT_DIR=${PROJECT_BINARY_DIR}/test-artefacts")
  qvx_test_labels("${source}" labels)
  # A program whose table rows take long runs as QVX_TEST_SHARDS_<name>
  # entries side by side (name/0, name/1, ...; see InShard in tests/common).
  set(shards 1)
  if(DEFINED QVX_TEST_SHARDS_${name})
    set(shards ${QVX_TEST_SHARDS_${name}})
  endif()
  if(shards GREATER 1)
    math(EXPR last "${shards} - 1")
    foreach(i RANGE ${last})
      add_test(NAME ${name}/${i} COMMAND ${name})
      set_tests_properties(${name}/${i} PROPERTIES
        ENVIRONMENT "${environment};QVX_TEST_SHARD=${i}/${shards}" TIMEOUT 300 LABELS "${labels}")
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 300 LABELS "${labels}")
  endif()
endfunction()
