# Runs railcore's long line under xvfb-run with the environment pictures' script and checks them.
#   -DXVFB_RUN= -DRAILCORE= -DCHECK= -DSCRIPT= -DOUT=
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
execute_process(COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x720x24" ${RAILCORE} --seed 7 --data-dir ${OUT}/data --scene longline --size 1280x720
                        --script ${SCRIPT}
                WORKING_DIRECTORY "${OUT}" RESULT_VARIABLE run_result)
if(NOT run_result EQUAL 0)
  message(FATAL_ERROR "railcore exited with '${run_result}'")
endif()
execute_process(COMMAND ${CHECK} env_noon.png env_midnight.png env_snow.png WORKING_DIRECTORY "${OUT}" RESULT_VARIABLE check_result)
if(NOT check_result EQUAL 0)
  message(FATAL_ERROR "the pictures in ${OUT} do not show the environment as they should")
endif()
