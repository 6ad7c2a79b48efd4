# The Debian package: the programs and the files they need beside them in lib/verdisca, a
# command in bin, the menu entry, the icons and the AppStream metadata. The programs keep the
# user's files in the user's own folder because the marker file says the folder is the system's.
set(VD_PROGRAM_DIR lib/verdisca)
set(VD_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)

install(TARGETS verdisca RUNTIME DESTINATION ${VD_PROGRAM_DIR})
if(TARGET vd_upd)
  install(TARGETS vd_upd RUNTIME DESTINATION ${VD_PROGRAM_DIR})
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/dist/ DESTINATION ${VD_PROGRAM_DIR})
install(DIRECTORY DESTINATION ${VD_PROGRAM_DIR}/photos)
install(DIRECTORY ${VD_GUIDE_DIR}/ DESTINATION ${VD_PROGRAM_DIR}/doc)
install(FILES ${VD_PACKAGING}/installe-par-paquet DESTINATION ${VD_PROGRAM_DIR})

file(CREATE_LINK ../${VD_PROGRAM_DIR}/verdisca ${CMAKE_BINARY_DIR}/verdisca-command SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/verdisca-command DESTINATION bin RENAME verdisca)

install(FILES ${VD_PACKAGING}/fr.verdisca.Verdisca.desktop DESTINATION share/applications)
install(FILES ${VD_PACKAGING}/fr.verdisca.Verdisca.metainfo.xml DESTINATION share/metainfo)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${VD_PACKAGING}/icons/verdisca-${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME verdisca.png)
endforeach()
install(FILES ${VD_PACKAGING}/icons/verdisca.svg DESTINATION share/icons/hicolor/scalable/apps)

# Debian wants the copyright and a compressed changelog in the documentation folder.
set(vd_changelog ${CMAKE_BINARY_DIR}/changelog)
string(TIMESTAMP vd_now "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${vd_changelog} "verdisca (${PROJECT_VERSION}) unstable; urgency=medium\n\n  * Version ${PROJECT_VERSION}.\n\n -- Verdisca <contact@verdisca.fr>  ${vd_now}\n")
add_custom_command(OUTPUT ${vd_changelog}.gz COMMAND gzip -9nc ${vd_changelog} > ${vd_changelog}.gz DEPENDS ${vd_changelog})
add_custom_target(vd_changelog ALL DEPENDS ${vd_changelog}.gz)
install(FILES ${vd_changelog}.gz ${VD_PACKAGING}/copyright DESTINATION share/doc/verdisca)

# The build scripts build everything before packaging; installing must not build the tests again.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME verdisca)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Verdisca <contact@verdisca.fr>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "records of a personal plant collection")
set(CPACK_PACKAGE_DESCRIPTION "Verdisca keeps the records of an amateur grower's plant collection:\n classification, plant sheets, dated records, pictures, former names, calendar,\n printed lists and backups. French user interface.")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# French server messages and the French standard dialogs come from these.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "mariadb-server-core, qt6-translations-l10n, xdg-utils")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
