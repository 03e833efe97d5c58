# Runs railcore in P2_0 under xvfb-run with the walking pictures' script and checks the pictures.
#   -DXVFB_RUN= -DRAILCORE= -DCHECK= -DSCRIPT= -DOUT=
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
execute_process(COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x720x24" ${RAILCORE} --seed 7 --data-dir ${OUT}/data --size 1280x720
                        --script ${SCRIPT}
                WORKING_DIRECTORY "${OUT}" RESULT_VARIABLE run_result)
if(NOT run_result EQUAL 0)
  message(FATAL_ERROR "railcore exited with '${run_result}'")
endif()
execute_process(COMMAND ${CHECK} ${OUT} RESULT_VARIABLE check_result)
if(NOT check_result EQUAL 0)
  message(FATAL_ERROR "the pictures in ${OUT} do not show the walking character's views as they should")
endif()
