# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package: `cpack -G DEB` in the build folder writes mosaro_<version>_<arch>.deb.
set(MOSARO_PACKAGE_MAINTAINER
    "Mosaro maintainers <maintainers@users.noreply.c-seed-fc3c5ada.example>"
    CACHE STRING "Maintainer named in the packages")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mosaro)
set(CPACK_PACKAGE_VENDOR Brenwick)
set(CPACK_PACKAGE_CONTACT ${MOSARO_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "lay photos out as a Word document")
# Debian wants the lines of the long description within 80 columns.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Mosaro lays an ordered list of photos out as a Word (.docx) document:\n"
    "every page titled, with a centred table of upright pictures fitted to\n"
    "their cells and captioned. The window program gathers images from the\n"
    "command line, dropped files, pasted images and list files, and mosaro-cli\n"
    "builds the same document without a display.")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_NAME mosaro)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# The libraries come from dpkg-shlibdeps (Debian's dpkg-dev); Qt loads the TIFF decoder as a
# plugin, which no library dependency names.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-image-formats-plugins)
# The window's texts are Japanese.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk | fonts-ipafont-gothic")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
