# Runs railcore in a window under xvfb-run with a pictures' script, then checks the pictures it
# took with a checker program, from a fresh output folder (its data folder inside it).
#   -DXVFB_RUN= -DRAILCORE= -DCHECK= -DSCRIPT= -DOUT=
#   -DSCENE=        the scene to start in (optional; the script may choose its own)
#   -DCHECK_ARGS=   the checker's arguments, comma-separated; "|" separates several checker runs,
#                   each of which must pass (run in OUT, so the pictures are named as the script
#                   saved them)
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
set(scene_args)
if(SCENE)
  set(scene_args --scene ${SCENE})
endif()
execute_process(COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x720x24" ${RAILCORE} --seed 7 --data-dir ${OUT}/data ${scene_args}
                        --size 1280x720 --script ${SCRIPT}
                WORKING_DIRECTORY "${OUT}" RESULT_VARIABLE run_result)
if(NOT run_result EQUAL 0)
  message(FATAL_ERROR "railcore exited with '${run_result}'")
endif()
string(REPLACE "|" ";" runs "${CHECK_ARGS}")
foreach(run IN LISTS runs)
  string(REPLACE "," ";" check_args "${run}")
  execute_process(COMMAND ${CHECK} ${check_args} WORKING_DIRECTORY "${OUT}" RESULT_VARIABLE check_result)
  if(NOT check_result EQUAL 0)
    message(FATAL_ERROR "the pictures in ${OUT} do not show what they should (${CHECK} ${run})")
  endif()
endforeach()
