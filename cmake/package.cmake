# The Debian package has one recipe, debian/rules (dh with cmake), run by dpkg-buildpackage.
# From a checkout, `cmake --workflow --preset package` builds the target below, which runs it on
# a copy of the source tree in build/package/ (tools/build_deb.sh): the .deb, .buildinfo and
# .changes land there, and nothing is written in the tree or in the folder that holds it.
option(HITROOM_DEB "Make the target that builds the Debian package (the package preset)" OFF)
if(HITROOM_DEB)
  add_custom_target(deb
    COMMAND bash ${CMAKE_SOURCE_DIR}/tools/build_deb.sh ${CMAKE_BINARY_DIR}
    USES_TERMINAL VERBATIM)
endif()
