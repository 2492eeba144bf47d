# The installed package: headers under include/rezirevi, the archives, and
# a package configuration that find_package(Rezirevi 0.2) reads, with the
# targets Rezirevi::rezirevi (the library) and Rezirevi::runtime (the
# programs' run-time).
include(CMakePackageConfigHelpers)

set(REZIREVI_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Rezirevi)

install(TARGETS rezirevi_core rezirevi_shapes rezirevi_console rezirevi rezirevi_runtime
        EXPORT RezireviTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
foreach(dir core/include shapes/include console/include runtime/include include)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/geometry/${dir}/rezirevi
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
endforeach()
install(EXPORT RezireviTargets NAMESPACE Rezirevi:: DESTINATION ${REZIREVI_CMAKE_DIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/RezireviConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/RezireviConfig.cmake
                              INSTALL_DESTINATION ${REZIREVI_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/RezireviConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/RezireviConfig.cmake
              ${PROJECT_BINARY_DIR}/RezireviConfigVersion.cmake
        DESTINATION ${REZIREVI_CMAKE_DIR})
