# qvx_add_test(<source>): one QtTest program per source file, registered with CTest.
# Sources under a ui/ folder link the widget library and run on the offscreen platform.
function(qvx_add_test source)
  get_filename_component(name "${source}" NAME_WE)
  add_executable(${name} "${source}")
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
  if(source MATCHES "/ui/")
    target_link_libraries(${name} PRIVATE qvx_ui qvx_testsupport Qt6::Test)
  else()
    target_link_libraries(${name} PRIVATE qvx_core qvx_testsupport Qt6::Test)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QVX_TOOLS_DIR=${PROJECT_BINARY_DIR}/tools;QVX_BIN_DIR=${PROJECT_BINARY_DIR}/src;QVX_SOURCE_DIR=${PROJECT_SOURCE_DIR};QVX_ARTEFACT_DIR=${PROJECT_BINARY_DIR}/test-artefacts"
    TIMEOUT 300)
endfunction()
