# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Quarvel developers

# "docs": the API reference in HTML (build/<preset>/docs/html/index.html),
# made by doxygen from the installed headers only. A public class or member
# without a /// comment, or a comment doxygen cannot read, fails the build.
find_program(QUARVEL_DOXYGEN doxygen)
if(NOT QUARVEL_DOXYGEN)
    add_custom_target(docs
        COMMAND ${CMAKE_COMMAND} -E echo
                "docs: doxygen is not installed (tools/install-dependencies --tests)"
        COMMAND ${CMAKE_COMMAND} -E false
        # Quoted for the shell, or its "(" cuts the message short.
        VERBATIM)
    return()
endif()

get_property(QUARVEL_PUBLIC_HEADERS GLOBAL PROPERTY QUARVEL_PUBLIC_HEADERS)
list(SORT QUARVEL_PUBLIC_HEADERS)
list(JOIN QUARVEL_PUBLIC_HEADERS " \\\n    " QUARVEL_DOXYGEN_INPUT)
set(QUARVEL_DOXYGEN_OUTPUT ${CMAKE_BINARY_DIR}/docs)
configure_file(${PROJECT_SOURCE_DIR}/docs/Doxyfile.in ${CMAKE_BINARY_DIR}/docs/Doxyfile @ONLY)
add_custom_target(docs
    COMMAND ${QUARVEL_DOXYGEN} ${CMAKE_BINARY_DIR}/docs/Doxyfile
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/docs
    COMMENT "Writing the API reference into ${QUARVEL_DOXYGEN_OUTPUT}/html"
    VERBATIM)
