# Where the game's files live: a build tree that runs like an installed one, and the tree that
# `cmake --install` lays out (games/hitroom, share/games/hitroom/content/, the desktop entry,
# icons, AppStream metadata, the man page). The executable finds its content from where it runs
# (platform/core/content_root.h), so nothing here is compiled into it.
include(GNUInstallDirs)

# Debian's layout for games (Policy 11.11 and the FHS): the program in games/, the data it only
# reads in share/games/hitroom/. What the desktop and man look for stays directly in share/,
# where they look. content_root.cpp finds share/games/hitroom/content from games/.
set(HITROOM_INSTALL_GAMESDIR games)
set(HITROOM_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/games/hitroom)

set(HITROOM_APP_ID org.hitroom.hitroom)
file(READ ${CMAKE_SOURCE_DIR}/packaging/summary.txt HITROOM_SUMMARY)
file(READ ${CMAKE_SOURCE_DIR}/packaging/description.txt HITROOM_DESCRIPTION)
string(STRIP "${HITROOM_SUMMARY}" HITROOM_SUMMARY)
string(STRIP "${HITROOM_DESCRIPTION}" HITROOM_DESCRIPTION)
set(HITROOM_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(packaging_out ${CMAKE_BINARY_DIR}/packaging)

# The build tree: content/ beside the executable, as share/games/hitroom/content is beside games/.
add_custom_command(TARGET hitroom POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E create_symlink ${CMAKE_SOURCE_DIR}/content $<TARGET_FILE_DIR:hitroom>/content
  VERBATIM)

# The window's icon as PNGs at the icon theme's usual sizes.
add_executable(hitroom_icons packaging/export_icons.cpp)
target_link_libraries(hitroom_icons PRIVATE hitroom_game)
target_compile_options(hitroom_icons PRIVATE ${HITROOM_WARNINGS})
set(icon_files)
foreach(size ${HITROOM_ICON_SIZES})
  list(APPEND icon_files ${packaging_out}/icons/${size}x${size}/apps/hitroom.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:hitroom_icons> ${packaging_out}/icons ${HITROOM_ICON_SIZES}
  DEPENDS hitroom_icons VERBATIM)

# The man page, from the executable's own --help.
add_custom_command(OUTPUT ${packaging_out}/hitroom.6.gz
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          ${CMAKE_COMMAND} -DHITROOM=$<TARGET_FILE:hitroom> -DOUT=${packaging_out}/hitroom.6.gz
          -DVERSION=${PROJECT_VERSION} -P ${CMAKE_SOURCE_DIR}/packaging/man_page.cmake
  DEPENDS hitroom packaging/man_page.cmake packaging/help_to_man.awk packaging/summary.txt
          packaging/description.txt VERBATIM)

add_custom_target(hitroom_desktop_files ALL DEPENDS ${icon_files} ${packaging_out}/hitroom.6.gz)

configure_file(packaging/hitroom.desktop.in ${packaging_out}/${HITROOM_APP_ID}.desktop @ONLY)
configure_file(packaging/hitroom.metainfo.xml.in ${packaging_out}/${HITROOM_APP_ID}.metainfo.xml @ONLY)

install(TARGETS hitroom RUNTIME DESTINATION ${HITROOM_INSTALL_GAMESDIR})
install(DIRECTORY content/ DESTINATION ${HITROOM_INSTALL_DATADIR}/content)
install(FILES ${packaging_out}/${HITROOM_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging_out}/${HITROOM_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${packaging_out}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${packaging_out}/hitroom.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The installed-tree test: the package that `cmake --workflow --preset package` built, unpacked,
# linted and played (tools/test.sh builds it first; without one the test is skipped).
if(HITROOM_TESTS)
  add_test(NAME Package.InstalledTreePlaysAndValidates COMMAND bash ${CMAKE_SOURCE_DIR}/tools/package_test.sh)
  set_tests_properties(Package.InstalledTreePlaysAndValidates PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600)
  add_test(NAME Package.BuildDependenciesAreInThePackageList COMMAND bash ${CMAKE_SOURCE_DIR}/tools/check_packages.sh)
endif()
