# make install: the command, the platform library, the modules, the public
# headers, a pkg-config file, a CMake package and the Python client; then the
# classes are registered (unless staging into DESTDIR, where the packager's
# post-install step registers them).
include(CMakePackageConfigHelpers)

set(VLM_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/VlmSonometa2)

install(TARGETS vlmplatform EXPORT VlmSonometa2Targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS sonometa2 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(module VlmSonometa2 VlmWmaMetadata)
  if(TARGET ${module})
    install(TARGETS ${module} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  endif()
endforeach()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/vlmsonometa2 ${PROJECT_SOURCE_DIR}/platform/include/vlm
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# Installed programs find the platform library beside the modules.
set_target_properties(sonometa2 PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")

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

# The Python client, told where the platform library was installed.
find_package(Python3 COMPONENTS Interpreter QUIET)
set(VLM_PYTHON_DIR ${CMAKE_INSTALL_LIBDIR}/python3/dist-packages CACHE STRING "Where the Python client is installed")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/python/sonometa2 DESTINATION ${VLM_PYTHON_DIR}
  PATTERN __pycache__ EXCLUDE)
install(CODE "
  set(libfile \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/libvlmplatform.so.2\")
  file(WRITE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${VLM_PYTHON_DIR}/sonometa2/_location.py\"
    \"PLATFORM_LIB = \\\"\${libfile}\\\"\\n\")
  if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
    execute_process(COMMAND \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/sonometa2\" register
      RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(WARNING \"registering the classes failed (\${rc})\")
    endif()
  else()
    message(STATUS \"DESTDIR staging: run 'sonometa2 register' after installing\")
  endif()
")
