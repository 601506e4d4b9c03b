# The Debian package: `cpack -G DEB` in a build folder of the tool (e.g. the release preset).
# Installs what a desktop user and the package tools expect besides the program: the AppStream
# data, the manual page, the copyright and the changelog.

include(GNUInstallDirs)

set(KVEX_PACKAGE_NAME kvex-qr-rozazivazudur)
set(KVEX_MAINTAINER "Torvix Vereinssoftware GbR <support@torvix-vereinssoftware.example>")
set(KVEX_APPSTREAM_ID example.torvix_vereinssoftware.kvex_qr_rozazivazudur)
# The day of this version, in the formats of AppStream, the manual page and the changelog.
set(KVEX_RELEASE_DATE 2026-12-12)
set(KVEX_RELEASE_MONTH "Dezember 2026")
set(KVEX_RELEASE_CHANGELOG_DATE "Sat, 12 Dec 2026 12:00:00 +0000")

set(packaging_source ${PROJECT_SOURCE_DIR}/packaging)
set(packaging_binary ${PROJECT_BINARY_DIR}/packaging)
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${KVEX_PACKAGE_NAME})

# Directories the package creates are 0755 whatever the builder's umask is.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

configure_file(${packaging_source}/kvex-qr-rozazivazudur.metainfo.xml.in
               ${packaging_binary}/${KVEX_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${packaging_binary}/${KVEX_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual page and the changelog are installed compressed, without a time stamp in the header
# so that two builds give the same bytes.
configure_file(${packaging_source}/kvex-qr-rozazivazudur.1.in
               ${packaging_binary}/${KVEX_PACKAGE_NAME}.1 @ONLY)
configure_file(${packaging_source}/changelog.in ${packaging_binary}/changelog @ONLY)
set(compressed ${packaging_binary}/${KVEX_PACKAGE_NAME}.1.gz ${packaging_binary}/changelog.gz)
add_custom_command(
  OUTPUT ${compressed}
  COMMAND gzip -9 -n -f -k ${KVEX_PACKAGE_NAME}.1 changelog
  DEPENDS ${packaging_binary}/${KVEX_PACKAGE_NAME}.1 ${packaging_binary}/changelog
  WORKING_DIRECTORY ${packaging_binary}
  COMMENT "Compressing the manual page and the changelog")
add_custom_target(kvex_package_docs ALL DEPENDS ${compressed})
install(FILES ${packaging_binary}/${KVEX_PACKAGE_NAME}.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${packaging_source}/copyright ${packaging_binary}/changelog.gz DESTINATION ${doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${KVEX_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Torvix Vereinssoftware GbR")
set(CPACK_PACKAGE_CONTACT ${KVEX_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KVEX_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.torvix-vereinssoftware.example/)
# dpkg-shlibdeps works out the dependencies from the libraries the program links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The commands run on Qt's offscreen platform, which only Qt's platform plugins bring (Qt
# merely recommends them), and write their PDFs' text in a font of their own.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-dejavu-core")
# Qt's own dialogs (file, print, preview) in German; without it they speak English.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "QR codes for model-flying sites and flight models
A German-language desktop tool for model-flying clubs: a club officer or pilot
fills one of three forms (a flying site with the club's file-server access, a
flying site alone, or a flight model), and the tool shows it as a QR code that
the club's log app on a phone scans and takes over. The symbol or its text can
be copied to the clipboard.")
include(CPack)
