# make install: the command, the platform library, the modules, the public
# headers, a pkg-config file, a CMake package, the manual page and the Python
# client; then the classes are registered into the installation's system
# registry, or VLM_REGISTRY when set (unless staging into DESTDIR, where the
# packager's post-install step registers them).
include(CMakePackageConfigHelpers)

set(VLM_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/VlmSonometa2)

install(TARGETS vlmplatform EXPORT VlmSonometa2Targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS sonometa2 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The modules are loaded into a host that has the platform library already:
# no run path, in the build tree as installed (the command's below says why).
foreach(module VlmSonometa2 VlmWmaMetadata)
  if(TARGET ${module})
    install(TARGETS ${module} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
    set_target_properties(${module} PROPERTIES BUILD_WITH_INSTALL_RPATH ON)
  endif()
endforeach()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/vlmsonometa2 ${PROJECT_SOURCE_DIR}/platform/include/vlm
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# Installed programs find the platform library beside the modules. What is
# installed is linked with its installed run path from the start: for a
# rewrite at install, CMake pads the build tree's run path with a trailing
# ':', an empty entry that the loader reads as the working directory, so a
# library lying where the command is run would be loaded. The build tree's
# lib folder is the installed one when the install puts libraries in "lib";
# otherwise the command also looks there, still beside itself.
set(VLM_COMMAND_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
if(NOT CMAKE_INSTALL_LIBDIR STREQUAL "lib")
  list(APPEND VLM_COMMAND_RPATH "$ORIGIN/../lib")
endif()
set_target_properties(sonometa2 PROPERTIES INSTALL_RPATH "${VLM_COMMAND_RPATH}" BUILD_WITH_INSTALL_RPATH ON)

file(RELATIVE_PATH VLM_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(${PROJECT_SOURCE_DIR}/cmake/vlmsonometa2.pc.in ${PROJECT_BINARY_DIR}/vlmsonometa2.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/vlmsonometa2.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(EXPORT VlmSonometa2Targets NAMESPACE VlmSonometa2:: DESTINATION ${VLM_INSTALL_CMAKEDIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/VlmSonometa2Config.cmake.in
  ${PROJECT_BINARY_DIR}/VlmSonometa2Config.cmake INSTALL_DESTINATION ${VLM_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/VlmSonometa2ConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/VlmSonometa2Config.cmake ${PROJECT_BINARY_DIR}/VlmSonometa2ConfigVersion.cmake
  DESTINATION ${VLM_INSTALL_CMAKEDIR})

install(FILES ${VLM_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The Python client and the registration run at install time, when the
# prefix is known: cmake/install_client.cmake.in.
if(EXISTS /usr/bin/python3)
  set(VLM_INSTALL_PYTHON /usr/bin/python3)
else()
  find_program(VLM_INSTALL_PYTHON python3)
endif()
set(VLM_PYTHON_DIR "" CACHE STRING "Where the Python client is installed, relative to the prefix (empty: ask python3)")
configure_file(${PROJECT_SOURCE_DIR}/cmake/install_client.cmake.in ${PROJECT_BINARY_DIR}/install_client.cmake @ONLY)
install(SCRIPT ${PROJECT_BINARY_DIR}/install_client.cmake)
