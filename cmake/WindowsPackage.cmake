# The Windows build of the tool (included from app/): a GUI program with the version resource
# and the icon, installed beside exactly the DLLs and Qt plugins it loads, packed as a zip and,
# where NSIS is at hand, an installer.

# The icon, drawn from the tool's SVG at the sizes Explorer asks for.
find_program(KVEX_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(KVEX_ICOTOOL icotool REQUIRED)
set(_kvex_svg ${CMAKE_CURRENT_SOURCE_DIR}/resources/kvex-qr-rozazivazudur.svg)
set(_kvex_ico ${CMAKE_CURRENT_BINARY_DIR}/kvex-qr-rozazivazudur.ico)
set(_kvex_icon_pngs)
set(_kvex_icon_commands)
foreach(size 16 24 32 48 64 256)
  set(png ${CMAKE_CURRENT_BINARY_DIR}/icon-${size}.png)
  list(APPEND _kvex_icon_pngs ${png})
  list(APPEND _kvex_icon_commands COMMAND ${KVEX_RSVG_CONVERT} -w ${size} -h ${size} -o ${png}
       ${_kvex_svg})
endforeach()
add_custom_command(OUTPUT ${_kvex_ico} ${_kvex_icon_commands}
                   COMMAND ${KVEX_ICOTOOL} -c -o ${_kvex_ico} ${_kvex_icon_pngs}
                   DEPENDS ${_kvex_svg} VERBATIM)
add_custom_target(kvex_windows_icon DEPENDS ${_kvex_ico})

# The version resource GetVersionText reads: product version from the project version.
set(KVEX_ICON_FILE ${_kvex_ico})
configure_file(resources/kvex-qr-rozazivazudur.rc.in kvex-qr-rozazivazudur.rc @ONLY)
set(KVEX_WINDOWS_RESOURCE ${CMAKE_CURRENT_BINARY_DIR}/kvex-qr-rozazivazudur.rc)
set_source_files_properties(${KVEX_WINDOWS_RESOURCE} PROPERTIES OBJECT_DEPENDS ${_kvex_ico})
set(KVEX_WINDOWS_RESOURCE ${KVEX_WINDOWS_RESOURCE} PARENT_SCOPE)

target_sources(kvex-qr-rozazivazudur PRIVATE ${KVEX_WINDOWS_RESOURCE})
add_dependencies(kvex-qr-rozazivazudur kvex_windows_icon)
set_target_properties(kvex-qr-rozazivazudur PROPERTIES WIN32_EXECUTABLE ON)
target_link_libraries(app PRIVATE version shell32)

# The console twin for the command line: cmd and PowerShell wait for a console program and get
# its output and exit code, which a GUI program cannot give them. Named .com, cmd finds it first
# when "kvex-qr-rozazivazudur" is typed; the Start menu keeps starting the GUI program.
add_executable(kvex-qr-rozazivazudur-konsole main.cpp ${KVEX_WINDOWS_RESOURCE})
target_link_libraries(kvex-qr-rozazivazudur-konsole PRIVATE app)
add_dependencies(kvex-qr-rozazivazudur-konsole kvex_windows_icon)
set_target_properties(kvex-qr-rozazivazudur-konsole PROPERTIES OUTPUT_NAME kvex-qr-rozazivazudur
                                                               SUFFIX .com)

# Qt's own dialogs in German: Qt's translations are the same files on every platform, so the
# host's are shipped; qt.conf points Qt at them (and at the plugins beside the program).
find_file(KVEX_QTBASE_DE qtbase_de.qm PATHS /usr/share/qt6/translations NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH REQUIRED)
install(FILES ${KVEX_QTBASE_DE} DESTINATION translations)
install(FILES resources/qt.conf DESTINATION .)

# Plugins Qt loads at run time: the platform, the native style, and the picture formats read
# beyond those built into Qt Gui (PNG, BMP).
set(KVEX_QT_PLUGINS
    platforms Qt6::QWindowsIntegrationPlugin
    styles Qt6::QWindowsVistaStylePlugin
    imageformats Qt6::QJpegPlugin
    imageformats Qt6::QGifPlugin)
set(_kvex_plugin_files)
while(KVEX_QT_PLUGINS)
  list(POP_FRONT KVEX_QT_PLUGINS folder plugin)
  install(FILES $<TARGET_FILE:${plugin}> DESTINATION ${folder})
  list(APPEND _kvex_plugin_files $<TARGET_FILE:${plugin}>)
endwhile()
install(TARGETS kvex-qr-rozazivazudur kvex-qr-rozazivazudur-konsole RUNTIME DESTINATION .)

# Writes the install-time call of kvex_install_runtime_dlls for these binaries and component.
function(kvex_install_windows_runtime component)
  cmake_parse_arguments(PARSE_ARGV 1 arg "EXCLUDE_FROM_ALL" "" "EXECUTABLES;MODULES")
  set(exclude)
  if(arg_EXCLUDE_FROM_ALL)
    set(exclude EXCLUDE_FROM_ALL)
  endif()
  install(CODE "
    set(KVEX_DLL_DIRS \"${KVEX_WINDOWS_DLL_DIRS};$<TARGET_FILE_DIR:Qt6::Core>\")
    set(KVEX_OBJDUMP \"${CMAKE_OBJDUMP}\")
    set(KVEX_STRIP \"${CMAKE_STRIP}\")
    set(KVEX_MINGW_LIB_DIR \"/usr/x86_64-w64-mingw32/lib\")
    set(KVEX_NAMES_DIR \"${CMAKE_BINARY_DIR}/dll-names-${component}\")
    include(\"${PROJECT_SOURCE_DIR}/cmake/WindowsRuntime.cmake\")
    kvex_install_runtime_dlls(\"\${CMAKE_INSTALL_PREFIX}\"
                              EXECUTABLES ${arg_EXECUTABLES} MODULES ${arg_MODULES})
  " COMPONENT ${component} ${exclude})
endfunction()
kvex_install_windows_runtime(Unspecified
                             EXECUTABLES $<TARGET_FILE:kvex-qr-rozazivazudur>
                                         $<TARGET_FILE:kvex-qr-rozazivazudur-konsole>
                             MODULES ${_kvex_plugin_files})

set(CPACK_PACKAGE_NAME "KVEX QR-Rozazivazudur")
set(CPACK_PACKAGE_VENDOR "Torvix Vereinssoftware GbR")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME kvex-qr-rozazivazudur-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY "KVEX QR-Rozazivazudur")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR ZIP)
find_program(KVEX_MAKENSIS makensis)
if(KVEX_MAKENSIS)
  list(APPEND CPACK_GENERATOR NSIS)
  set(CPACK_NSIS_EXECUTABLE ${KVEX_MAKENSIS})
  set(CPACK_NSIS_DISPLAY_NAME "KVEX QR-Rozazivazudur")
  set(CPACK_NSIS_PACKAGE_NAME "KVEX QR-Rozazivazudur")
  set(CPACK_NSIS_MUI_ICON ${_kvex_ico})
  set(CPACK_NSIS_MUI_UNIICON ${_kvex_ico})
  set(CPACK_NSIS_INSTALLED_ICON_NAME kvex-qr-rozazivazudur.exe)
  set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
  # A 64-bit program gets a 64-bit installer: the 32-bit stub needs a 32-bit Windows layer that
  # 64-bit-only systems (and wine without wine32) lack.
  # One argument with a blank: CPack splits makensis's command line at blanks unless escaped,
  # and the escape passes through CPack's configuration file once more.
  set(CPACK_NSIS_EXECUTABLE_PRE_ARGUMENTS "-XTarget\\\\ amd64-unicode")
  # The programs lie in the installation folder itself, not in bin/.
  set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
  set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
  set(CPACK_PACKAGE_EXECUTABLES kvex-qr-rozazivazudur "KVEX QR-Rozazivazudur")
  # The installer's own file name: the zip's name with "-setup".
  set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/WindowsCPackNames.cmake)
endif()
include(CPack)
