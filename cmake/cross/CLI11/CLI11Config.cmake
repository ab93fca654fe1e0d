# CLI11 for a cross build. Debian installs the header-only library once, for every target, in
# /usr/include; its own config would put all of /usr/include on the cross compiler's include
# path, where the build machine's C library headers would shadow the target's. This copies
# just the CLI/ folder into the build tree and points the target at that copy.
find_path(STRCRYPT_CLI11_HEADERS CLI/CLI.hpp PATHS /usr/include NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH)
if(NOT STRCRYPT_CLI11_HEADERS)
  set(CLI11_FOUND FALSE)
  set(CLI11_NOT_FOUND_MESSAGE "CLI/CLI.hpp not found in /usr/include (Debian: libcli11-dev)")
  return()
endif()
set(_cli11_copy ${CMAKE_BINARY_DIR}/cli11-include)
file(COPY ${STRCRYPT_CLI11_HEADERS}/CLI DESTINATION ${_cli11_copy})
if(NOT TARGET CLI11::CLI11)
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
  set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${_cli11_copy})
endif()
set(CLI11_FOUND TRUE)
