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
set(CPACK_PACKAGE_DESCRIPTION
    "The HVX toolkit drives CANopen networks through HVX master boards:\n"
    "libHALVEX.so, a CANopen master library with a C interface; HVX_Utility, a\n"
    "desktop tool to commission CANopen slaves (NMT, PDO, SDO, SYNC, EMCY, I/O);\n"
    "and libTERNOX.so, the board driver with a software board that runs a\n"
    "simulated network of CiA 401 slaves, or a master on Linux SocketCAN.\n"
    "hvx_simnet serves a simulated network to socketcand clients.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(HVX_BUILD_UTILITY)
  find_package(Qt6 REQUIRED COMPONENTS Core)
endif()
# Run-time dependencies: Debian's Qt 6 libraries by name (the utility is
# built against 6.4 or later), and whatever else dpkg-shlibdeps finds in the
# programs and libraries (the C and C++ run-time libraries).
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6core6 (>= ${Qt6_VERSION_MAJOR}.${Qt6_VERSION_MINOR}), libqt6gui6 (>= ${Qt6_VERSION_MAJOR}.${Qt6_VERSION_MINOR}), libqt6widgets6 (>= ${Qt6_VERSION_MAJOR}.${Qt6_VERSION_MINOR})")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The package's own libraries, for dpkg-shlibdeps to resolve the programs' needs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
    "${CMAKE_BINARY_DIR}/_CPack_Packages/Linux/DEB/${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-Linux/usr/${CMAKE_INSTALL_LIBDIR}")
# A shlibs file for libHALVEX.so.1 and the ldconfig trigger on install and removal.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
