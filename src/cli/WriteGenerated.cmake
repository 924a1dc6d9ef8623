# Runs mz510x in one of its generator modes (--help-man, --completion) and
# writes what it prints to OUTPUT. Leak checks of a sanitised build stay out
# of the way of a build step.
execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen "${PROGRAM}" ${MODE}
    OUTPUT_FILE "${OUTPUT}.new"
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ${MODE} failed: ${result}")
endif()
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
