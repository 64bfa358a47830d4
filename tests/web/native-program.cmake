# Builds the native program the web tests compare with: a Release build of
# the `sumgrid` target alone, with the host's compiler, in BINARY_DIR.
foreach(step IN ITEMS configure build)
  if(step STREQUAL configure)
    set(command ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR} -G Ninja
                -DCMAKE_BUILD_TYPE=Release)
  else()
    set(command ${CMAKE_COMMAND} --build ${BINARY_DIR} --target sumgrid)
  endif()
  execute_process(COMMAND ${command} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "the native program's ${step} step failed")
  endif()
endforeach()
