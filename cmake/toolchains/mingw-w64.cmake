# Cross-builds for Windows x86_64 with Debian's MinGW-w64 (GCC, posix thread model).
# The target's Qt and other libraries are found through CMAKE_PREFIX_PATH (the build
# script passes its cached Qt and zbar prefixes); the host's packages stay out of the build.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_kvex_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_kvex_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_kvex_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_kvex_mingw}-windres)
set(CMAKE_AR ${_kvex_mingw}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${_kvex_mingw}-ranlib CACHE FILEPATH "")
set(CMAKE_OBJDUMP ${_kvex_mingw}-objdump CACHE FILEPATH "")
set(CMAKE_STRIP ${_kvex_mingw}-strip CACHE FILEPATH "")

# Prefixes given on the command line are searched inside the find root too.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${_kvex_mingw} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Keeps the host's Qt and GoogleTest packages out of the target build.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config looks only into the given prefixes, never at the host's .pc files.
set(_kvex_pkg_config_dirs)
foreach(_kvex_prefix IN LISTS CMAKE_PREFIX_PATH)
  list(APPEND _kvex_pkg_config_dirs ${_kvex_prefix}/lib/pkgconfig)
endforeach()
string(REPLACE ";" ":" _kvex_pkg_config_dirs "${_kvex_pkg_config_dirs}")
set(ENV{PKG_CONFIG_LIBDIR} "${_kvex_pkg_config_dirs}")
set(ENV{PKG_CONFIG_PATH} "")

# The folders of the DLLs the target's programs load: the compiler's runtime and each prefix.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                OUTPUT_VARIABLE _kvex_libstdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(_kvex_gcc_runtime "${_kvex_libstdcxx}" DIRECTORY)
set(KVEX_WINDOWS_DLL_DIRS ${_kvex_gcc_runtime} /usr/${_kvex_mingw}/lib)
foreach(_kvex_prefix IN LISTS CMAKE_PREFIX_PATH)
  list(APPEND KVEX_WINDOWS_DLL_DIRS ${_kvex_prefix}/bin)
endforeach()

# Test programs (and GoogleTest's discovery) run under wine, in a private prefix, finding
# those DLLs where they were built.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR AND EXISTS ${CMAKE_CURRENT_LIST_DIR}/../../scripts/windows/wine.sh)
  string(REPLACE ";" ":" _kvex_dll_path "${KVEX_WINDOWS_DLL_DIRS}")
  get_filename_component(_kvex_wine "${CMAKE_CURRENT_LIST_DIR}/../../scripts/windows/wine.sh"
                         ABSOLUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${_kvex_wine} --dll-path ${_kvex_dll_path})
endif()
