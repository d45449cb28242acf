# Runs the table generator into OUT and compares each table with its copy in TABLES.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${GENERATOR} ${OUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the table generator failed: ${result}")
endif()
foreach(table pdf417_patterns.inc micropdf417_addresses.inc maxicode_grid.inc)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/${table} ${TABLES}/${table}
                  RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "${table} differs from the table the generator learns")
  endif()
endforeach()
