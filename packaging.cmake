# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package, built by scripts/package with CPack: the programs, the
# prefix list, the manual pages and the documentation in their Debian places,
# the shared-library dependencies found by dpkg-shlibdeps.
set(KALMO_PACKAGE_MAINTAINER "kalmo maintainers <maintainers@kalmo.invalid>"
    CACHE STRING "The maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kalmo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "kalmo")
# The licence's text; doc/copyright states it in Debian's machine-readable
# format, as the package's copyright file.
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/COPYING)
set(CPACK_PACKAGE_CONTACT ${KALMO_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "contest logger for the Scandinavian Activity Contest")
set(CPACK_PACKAGE_DESCRIPTION
    "kalmo logs the QSOs of the Scandinavian Activity Contest for a station
outside Scandinavia, in a text terminal: live partial-call and dupe
checks, the Scandinavian call areas as multipliers, the score, its own CW
keyer on a serial or parallel port line with a sidetone, and the Cabrillo
file, printed log, ADIF and RES listing for the organisers.
.
runoqsl prints QSL labels from a kalmo log to a CUPS queue, a printer
device or a label file.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KALMO_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
