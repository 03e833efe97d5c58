# Runs railcore with SCRIPT and passes when it exits non-zero and names WANT in its output.
execute_process(COMMAND ${RAILCORE} --headless --script ${SCRIPT}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(code EQUAL 0)
  message(FATAL_ERROR "expected a failing exit, got 0\n${out}${err}")
endif()
string(FIND "${out}${err}" "${WANT}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "output does not name '${WANT}':\n${out}${err}")
endif()
