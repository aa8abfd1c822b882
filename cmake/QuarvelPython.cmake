# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Quarvel developers

# QUARVEL_PYTHON: the Python interpreter itself rather than a launcher in front
# of it (version managers put slow shell scripts on PATH), for programs that
# start it often.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
execute_process(
    COMMAND ${Python3_EXECUTABLE} -c "import sys; print(sys.executable)"
    OUTPUT_VARIABLE QUARVEL_PYTHON OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE quarvel_python_result)
if(NOT quarvel_python_result EQUAL 0 OR NOT EXISTS "${QUARVEL_PYTHON}")
    set(QUARVEL_PYTHON ${Python3_EXECUTABLE})
endif()
