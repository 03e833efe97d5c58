# Runs railcore under xvfb-run with the menu's pictures script from a fresh data folder and checks
# the pictures.   -DXVFB_RUN= -DRAILCORE= -DCHECK= -DSCRIPT= -DOUT=
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
execute_process(COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x720x24" ${RAILCORE} --seed 7 --data-dir ${OUT}/data --size 1280x720
                        --script ${SCRIPT}
                WORKING_DIRECTORY "${OUT}" RESULT_VARIABLE run_result)
if(NOT run_result EQUAL 0)
  message(FATAL_ERROR "railcore exited with '${run_result}'")
endif()
execute_process(COMMAND ${CHECK} menu menu_main.png menu_main_saved.png menu_options.png menu_locked.png menu_leveltypes.png menu_routes.png
                        menu_missions.png menu_custom.png menu_freeplay.png
                WORKING_DIRECTORY "${OUT}" RESULT_VARIABLE menu_result)
execute_process(COMMAND ${CHECK} map menu_map_panel.png menu_map_station.png WORKING_DIRECTORY "${OUT}" RESULT_VARIABLE map_result)
if(NOT menu_result EQUAL 0 OR NOT map_result EQUAL 0)
  message(FATAL_ERROR "the pictures in ${OUT} do not show the menu and the map as they should")
endif()
