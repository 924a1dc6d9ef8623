# The shell tool loads Qt Core alone, and Qt SQL for the store of runs: an
# object file that drags in Qt Gui or Widgets would slow every start. Run by CTest as
#     cmake -DPROGRAM=<mz510x> -P qt_core_alone.cmake
execute_process(COMMAND readelf --dynamic "${PROGRAM}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "readelf could not read ${PROGRAM}")
endif()
string(REGEX MATCHALL "\\[libQt6[A-Za-z]+" libraries "${dynamic}")
string(REPLACE "[" "" libraries "${libraries}")
list(REMOVE_ITEM libraries libQt6Sql)
if(NOT libraries STREQUAL "libQt6Core")
    message(FATAL_ERROR "mz510x needs ${libraries}; it should need libQt6Core (and libQt6Sql) alone")
endif()
