# Runs railcore's showroom under xvfb-run and checks the screenshots it saves.
#   -DMODE=screenshot | day_night  -DXVFB_RUN= -DRAILCORE= -DCHECK= -DOUT= [-DSCRIPT=]
file(REMOVE_RECURSE "${OUT}/${MODE}")
file(MAKE_DIRECTORY "${OUT}/${MODE}")
set(xvfb ${XVFB_RUN} -a -s "-screen 0 1280x720x24")
if(MODE STREQUAL "screenshot")
  execute_process(COMMAND ${xvfb} ${RAILCORE} --scene showroom --size 1280x720 --frames 20 --screenshot shot.png
                  WORKING_DIRECTORY "${OUT}/${MODE}" RESULT_VARIABLE run_result)
  set(check_args scene shot.png)
else()
  execute_process(COMMAND ${xvfb} ${RAILCORE} --scene showroom --size 1280x720 --script ${SCRIPT}
                  WORKING_DIRECTORY "${OUT}/${MODE}" RESULT_VARIABLE run_result)
  set(check_args day noon.png afternoon.png dusk.png midnight.png)
endif()
if(NOT run_result EQUAL 0)
  message(FATAL_ERROR "railcore exited with '${run_result}'")
endif()
execute_process(COMMAND ${CHECK} ${check_args} WORKING_DIRECTORY "${OUT}/${MODE}" RESULT_VARIABLE check_result)
if(NOT check_result EQUAL 0)
  message(FATAL_ERROR "the screenshots in ${OUT}/${MODE} do not show the scene as they should")
endif()
