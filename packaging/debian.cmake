# The Debian package, built from a configured and built tree with
#   cpack -G DEB
# (see docs/install.md; scripts/package.sh does all of it).
set(HVX_PACKAGE_MAINTAINER "HVX toolkit developers <hvx-toolkit@example.org>"
    CACHE STRING "Maintainer named in the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hvx-toolkit)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${HVX_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "CANopen master library, commissioning tool and software board")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "The HVX toolkit drives CANopen networks through HVX master boards:\n"
  "libHALVEX.so, a CANopen master library with a C interface; HVX_Utility, a\n"
  "desktop tool to commission CANopen slaves (NMT, PDO, SDO, SYNC, EMCY, I/O);\n"
  "and libTERNOX.so, the board driver with a software board that runs a\n"
  "simulated network of CiA 401 slaves, or a master on Linux SocketCAN.\n"
  "hvx_simnet serves a simulated network to socketcand clients.")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Run-time dependencies from dpkg-shlibdeps: the packages that hold the
# libraries the programs and libraries link, Debian's Qt 6 (libqt6core6,
# libqt6gui6 with the X11 platform plugin, libqt6widgets6) and the C and C++
# run-time libraries, each with the least version the build needs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# A shlibs file for libHALVEX.so.1; ldconfig runs as a trigger on install and
# removal, in place of the maintainer scripts cpack writes for it.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb_ldconfig_trigger.cmake)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
