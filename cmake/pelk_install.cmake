# Installation of the pelk library and the coach program, the CMake package
# (find_package(pelk CONFIG)), pelk.pc for pkg-config and the Debian package
# (cpack -G DEB, run in the build directory). Included by the top-level
# CMakeLists.txt once the targets exist.
#
#   cmake --install build --prefix P
#     P/bin/kestro_coach
#     P/include/pelk/...                  the public headers and pelk/version.h
#     P/lib/libpelk.a                     (and libpelk.so* with BUILD_SHARED_LIBS)
#     P/lib/cmake/pelk/                   pelkConfig.cmake, its version file, the targets
#     P/lib/pkgconfig/pelk.pc
#     P/share/doc/kestro-coach/copyright  the MIT licence (LICENSE)

include(CMakePackageConfigHelpers)

# Headers of the library's own implementation. They are not installed, and no
# public header includes one; every other header under pelk/ is public.
set(PELK_PRIVATE_HEADERS
  pelk/coach/coach_agent_impl.h
  pelk/report/match_report_html.h
  pelk/net/addr_impl.h
  pelk/net/zlib_output_buffer.h
  pelk/param/positional_reader.h)

file(GLOB_RECURSE PELK_PUBLIC_HEADERS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/pelk/*.h)
list(REMOVE_ITEM PELK_PUBLIC_HEADERS ${PELK_PRIVATE_HEADERS})
list(SORT PELK_PUBLIC_HEADERS)

foreach(header ${PELK_PUBLIC_HEADERS})
  get_filename_component(header_dir ${header} DIRECTORY)
  install(FILES ${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${header_dir})
endforeach()
install(FILES ${PELK_GENERATED_INCLUDE_DIR}/pelk/version.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/pelk)

install(TARGETS ${PELK_LIBRARIES} EXPORT pelkTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS kestro_coach RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The CMake package. A requested version is satisfied by any installed one of
# the same major version that is not older.
set(PELK_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/pelk)
install(EXPORT pelkTargets NAMESPACE pelk:: DESTINATION ${PELK_CMAKE_DIR})
configure_package_config_file(cmake/pelkConfig.cmake.in ${CMAKE_CURRENT_BINARY_DIR}/pelkConfig.cmake
  INSTALL_DESTINATION ${PELK_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/pelkConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/pelkConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/pelkConfigVersion.cmake
  DESTINATION ${PELK_CMAKE_DIR})

# pelk.pc finds its prefix from its own place, so the tree can be installed
# under any prefix (cmake --install --prefix) and still be found. A static
# library needs zlib at every link; a shared one only for pkg-config --static.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  message(FATAL_ERROR "pelk.pc needs CMAKE_INSTALL_LIBDIR and CMAKE_INSTALL_INCLUDEDIR relative to the prefix")
endif()
string(REGEX REPLACE "[^/]+" ".." PELK_PC_UP "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
if(BUILD_SHARED_LIBS)
  set(PELK_PC_REQUIRES "Requires.private: zlib")
else()
  set(PELK_PC_REQUIRES "Requires: zlib")
endif()
configure_file(cmake/pelk.pc.in ${CMAKE_CURRENT_BINARY_DIR}/pelk.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/pelk.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The licence, as Debian keeps it: share/doc/kestro-coach/copyright in the
# machine-readable format, made from LICENSE so that the two never differ.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE PELK_LICENSE_TEXT)
if(NOT PELK_LICENSE_TEXT MATCHES "\nCopyright \\(c\\) ([^\n]+)\n\n")
  message(FATAL_ERROR "LICENSE: no \"Copyright (c) ...\" line followed by a blank line")
endif()
set(PELK_COPYRIGHT "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^.*\nCopyright \\([^\n]+\n\n" "" PELK_LICENSE_BODY "${PELK_LICENSE_TEXT}")
string(STRIP "${PELK_LICENSE_BODY}" PELK_LICENSE_BODY)
# One space before each line of the text, " ." for each blank line.
string(REPLACE "\n\n" "\n.\n" PELK_LICENSE_BODY "${PELK_LICENSE_BODY}")
string(REPLACE "\n" "\n " PELK_LICENSE_BODY " ${PELK_LICENSE_BODY}")
configure_file(cmake/debian/copyright.in ${CMAKE_CURRENT_BINARY_DIR}/copyright @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/kestro-coach)

# One Debian package holding everything installed above, under /usr.
set(CPACK_PACKAGE_NAME kestro-coach)
set(CPACK_PACKAGE_VENDOR "the KESTRO team")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "Online coach for the RoboCup 2D soccer simulation league, and its framework library pelk")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "the KESTRO team")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Without the debugging information: a tenth of the size, packed in a tenth of the time.
set(CPACK_STRIP_FILES ON)
# The program's own library dependencies, found by dpkg-shlibdeps; the
# headers and the CMake package need zlib's headers too.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "zlib1g-dev")
if(BUILD_SHARED_LIBS)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
endif()
include(CPack)
