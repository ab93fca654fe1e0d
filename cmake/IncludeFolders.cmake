# A library sees only the folders it may include. Sources include by the folder
# (`#include "core/values.hpp"`), so the whole tree as an include path would offer every
# folder; instead each folder is offered on its own, through a directory of the build that
# holds a link to that folder alone. Usage: strcrypt_include_folders(TARGET SCOPE FOLDER...).
function(strcrypt_include_folders target scope)
  foreach(folder IN LISTS ARGN)
    string(REPLACE "/" "-" name ${folder})
    set(root ${PROJECT_BINARY_DIR}/include-folders/${name})
    set(link ${root}/${folder})
    if(NOT IS_SYMLINK ${link})
      get_filename_component(parent ${link} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${link} SYMBOLIC)
    endif()
    target_include_directories(${target} ${scope} ${root})
  endforeach()
endfunction()
