# The licence and the Debian package. `cpack -G DEB` (scripts/package) makes
# trelk_<version>_<arch>.deb from the install rules; the programs are stripped and the
# dependencies come from the shared libraries they use (dpkg-shlibdeps).

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/trelk RENAME copyright)

set(CPACK_PACKAGE_NAME trelk)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Trelk")
set(CPACK_PACKAGE_CONTACT "Trelk maintainers <trelk@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "programming tool for business two-way radios")
set(CPACK_PACKAGE_DESCRIPTION
    "Reads, edits and writes the profiles of business two-way radios over their USB programming cable: a desktop program, the trelkctl command line for fleets and scripts, and a radio simulator.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The cable's udev rule needs udev to take effect; the package works without it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS udev)
set(CPACK_DEBIAN_PACKAGE_LICENSE Apache-2.0)
# The machine configuration is the administrator's to edit: dpkg keeps changes to it.
file(WRITE ${PROJECT_BINARY_DIR}/debian/conffiles "/etc/trelk/machine.conf\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/debian/conffiles)
set(CPACK_GENERATOR DEB)
include(CPack)
