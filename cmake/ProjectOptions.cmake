# Warnings and sanitizers in one place: every target links kvex_options.
add_library(kvex_options INTERFACE)
target_compile_features(kvex_options INTERFACE cxx_std_20)
target_compile_options(kvex_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow)
if(KVEX_WERROR)
  target_compile_options(kvex_options INTERFACE -Werror)
endif()

if(KVEX_SANITIZE)
  # Applied globally so that GoogleTest's own objects agree with ours.
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(KVEX_FUZZ)
  # Coverage for libFuzzer in every library; the fuzz executables add the fuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
