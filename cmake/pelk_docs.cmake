# The API reference of the public headers, from their contract comments:
#   cmake --build build --target docs      -> build/docs/html/index.html
# Only when Doxygen is installed (Debian package doxygen); nothing else
# depends on it. Any Doxygen warning fails the target.
find_package(Doxygen QUIET)
if(DOXYGEN_FOUND)
  # The main page introduces the library and links the classes a coach
  # author starts from.
  set(PELK_DOC_MAINPAGE ${CMAKE_CURRENT_SOURCE_DIR}/docs/api_mainpage.md)
  set(PELK_DOC_INPUT ${PELK_DOC_MAINPAGE} ${PELK_GENERATED_INCLUDE_DIR}/pelk/version.h)
  foreach(header ${PELK_PUBLIC_HEADERS})
    list(APPEND PELK_DOC_INPUT ${CMAKE_CURRENT_SOURCE_DIR}/${header})
  endforeach()
  list(JOIN PELK_DOC_INPUT " \\\n    " PELK_DOC_INPUT)
  configure_file(cmake/Doxyfile.in ${CMAKE_CURRENT_BINARY_DIR}/Doxyfile @ONLY)
  add_custom_target(docs
    COMMAND ${CMAKE_COMMAND} -E remove_directory ${CMAKE_CURRENT_BINARY_DIR}/docs
    COMMAND Doxygen::doxygen ${CMAKE_CURRENT_BINARY_DIR}/Doxyfile
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    COMMENT "API reference: ${CMAKE_CURRENT_BINARY_DIR}/docs/html/index.html"
    VERBATIM)
endif()
