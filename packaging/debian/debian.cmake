# The Debian package: the program, its manual page, and README, example settings, copyright
# and changelog under /usr/share/doc/cleaner. Dependencies come from the shared libraries.
include(GNUInstallDirs)
set(doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_PACKAGE_NAME})

# Debian wants these compressed with gzip -9n (no name or time stamp inside).
configure_file(cleaner.1.in cleaner.1 @ONLY)
configure_file(debian/changelog.in changelog @ONLY)
set(compressed)
foreach(file cleaner.1 changelog)
  add_custom_command(OUTPUT ${file}.gz
    COMMAND gzip -9n -c ${CMAKE_CURRENT_BINARY_DIR}/${file} > ${CMAKE_CURRENT_BINARY_DIR}/${file}.gz
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${file})
  list(APPEND compressed ${CMAKE_CURRENT_BINARY_DIR}/${file}.gz)
endforeach()
add_custom_target(package_docs ALL DEPENDS ${compressed})

install(TARGETS cleaner RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/cleaner.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md debian/copyright
              ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
        DESTINATION ${doc_dir})
install(FILES BRASTELO.INI DESTINATION ${doc_dir}/examples)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Brastelo cleaner developers <cleaner@brastelo.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The family that stands in for the forms' "MS Sans Serif", so every text fits its control; the
# system's trust store, which verifies FTP servers over TLS (OpenSSL itself comes with the
# shared libraries).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, ca-certificates")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
