# Install-time helper (script mode): copies the DLLs that Windows binaries import, found
# recursively from their import tables with objdump, into the install folder, stripped.
# Imports found in none of KVEX_DLL_DIRS must be Windows' own: MinGW ships an import library
# for each of those (API sets aside); anything else stops the install rather than leave a DLL
# out.
#
# Expects: KVEX_DLL_DIRS, KVEX_OBJDUMP, KVEX_STRIP, KVEX_MINGW_LIB_DIR, KVEX_NAMES_DIR.
function(kvex_install_runtime_dlls destination)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "EXECUTABLES;MODULES")
  # CMake looks imports up by their lower-case names, as Windows would; this file system is case
  # sensitive (Qt6Core.dll), so the lookup goes through lower-case links to the DLLs.
  file(REMOVE_RECURSE "${KVEX_NAMES_DIR}")
  file(MAKE_DIRECTORY "${KVEX_NAMES_DIR}")
  foreach(dir IN LISTS KVEX_DLL_DIRS)
    file(GLOB dlls "${dir}/*.dll")
    foreach(dll IN LISTS dlls)
      get_filename_component(name "${dll}" NAME)
      string(TOLOWER "${name}" lower)
      if(NOT EXISTS "${KVEX_NAMES_DIR}/${lower}")
        file(CREATE_LINK "${dll}" "${KVEX_NAMES_DIR}/${lower}" SYMBOLIC)
      endif()
    endforeach()
  endforeach()
  set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
  set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
  set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND ${KVEX_OBJDUMP})
  file(GET_RUNTIME_DEPENDENCIES
       EXECUTABLES ${arg_EXECUTABLES}
       MODULES ${arg_MODULES}
       DIRECTORIES ${KVEX_NAMES_DIR}
       RESOLVED_DEPENDENCIES_VAR resolved
       UNRESOLVED_DEPENDENCIES_VAR unresolved)
  foreach(name IN LISTS unresolved)
    string(TOLOWER "${name}" lower)
    string(REGEX REPLACE "\\.dll$" "" stem "${lower}")
    # api-ms-win-*/ext-ms-win-* are Windows API sets, resolved by the loader itself.
    if(NOT EXISTS "${KVEX_MINGW_LIB_DIR}/lib${stem}.a" AND NOT stem MATCHES "^(api|ext)-ms-win-")
      message(FATAL_ERROR "Imported ${name} was found neither in ${KVEX_DLL_DIRS} "
                          "nor among Windows' own DLLs")
    endif()
  endforeach()
  foreach(link IN LISTS resolved)
    file(REAL_PATH "${link}" dll)
    get_filename_component(name "${dll}" NAME)
    message(STATUS "Installing: ${destination}/${name}")
    file(COPY "${dll}" DESTINATION "${destination}")
    execute_process(COMMAND ${KVEX_STRIP} --strip-unneeded "${destination}/${name}"
                    COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  list(JOIN unresolved " " system)
  message(STATUS "Part of Windows: ${system}")
endfunction()
