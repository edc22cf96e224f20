# The Debian package (CPack's DEB generator): `cmake --workflow --preset package` builds
# build/package/hitroom_VERSION_ARCH.deb from the install tree of cmake/install.cmake.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hitroom)
set(CPACK_PACKAGE_VENDOR "The hitroom developers")
set(CPACK_PACKAGE_CONTACT "The hitroom developers <hitroom@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${HITROOM_SUMMARY}")
set(CPACK_PACKAGE_DESCRIPTION "${HITROOM_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries the executable links (SDL2, SDL2_mixer, Bullet, SQLite, stb, ...) come
# from dpkg-shlibdeps; what is loaded by name at run time is listed by hand: the font the
# interface is drawn in, the GL, EGL and GLES libraries SDL opens for the window's context, and
# Mesa's drivers behind them (X11 windows go through GLX, the offscreen driver through EGL).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-dejavu-core, libgl1, libegl1, libgles2, libgl1-mesa-dri, libglx-mesa0, libegl-mesa0")
include(CPack)
