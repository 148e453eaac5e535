# The Windows packages: a zip of the program and its README for users who do not install, and
# an NSIS installer (target `installer`) that installs the same files into Program Files.
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
  set(package_arch win64)
  set(nsis_target amd64-unicode)
else()
  set(package_arch win32)
  set(nsis_target x86-unicode)
endif()
set(package_base ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${package_arch})

set(readme_txt ${CMAKE_CURRENT_BINARY_DIR}/README.txt)
add_custom_command(OUTPUT ${readme_txt}
  COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/README.md -DOUT=${readme_txt}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/windows/readme.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/README.md windows/readme.cmake VERBATIM)
add_custom_target(windows_readme ALL DEPENDS ${readme_txt})

install(TARGETS cleaner RUNTIME DESTINATION .)
install(FILES ${readme_txt} DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME ${package_base})

# The tests configure this tree before the packages' tools are installed: a makensis not found
# then is looked up on the PATH when the installer is made, and sought again at the next
# configure.
find_program(MAKENSIS makensis)
set(makensis ${MAKENSIS})
if(NOT MAKENSIS)
  set(makensis makensis)
endif()
set(stage ${CMAKE_CURRENT_BINARY_DIR}/stage)
set(setup ${CMAKE_BINARY_DIR}/${package_base}-setup.exe)
# Made again only when what goes into it changed.
add_custom_command(OUTPUT ${setup}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}
  COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${stage} --strip
  COMMAND ${makensis} -V2 -NOCD
          -DVERSION=${PROJECT_VERSION} -DVENDOR=${CLEANER_VENDOR}
          -DCOPYRIGHT=${CLEANER_COPYRIGHT} -DSUMMARY=${CLEANER_SUMMARY}
          -DTARGET=${nsis_target}
          -DSTAGE=${stage} -DICON=${CLEANER_ICON} -DOUTFILE=${setup}
          ${CMAKE_CURRENT_SOURCE_DIR}/windows/installer.nsi
  DEPENDS cleaner windows_readme ${readme_txt} ${CLEANER_ICON}
          ${CMAKE_CURRENT_SOURCE_DIR}/windows/installer.nsi
  COMMENT "NSIS installer ${setup}"
  VERBATIM)
add_custom_target(installer DEPENDS ${setup})
