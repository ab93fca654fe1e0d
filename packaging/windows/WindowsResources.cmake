# The Windows resources of a program: the application icon (drawn at build time from
# packaging/strcrypt.svg), the manifest (visual styles, per-monitor DPI awareness) and the
# version information. Usage: strcrypt_windows_resources(TARGET NAME DESCRIPTION).
find_program(STRCRYPT_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(STRCRYPT_ICOTOOL icotool REQUIRED)

set(STRCRYPT_WINDOWS_PACKAGING ${CMAKE_CURRENT_LIST_DIR} CACHE INTERNAL
    "Where the Windows resource templates are")

# One icon file for every program: the sizes Windows asks for at 100 % to 200 % scaling, the
# largest stored as PNG, as Windows Vista and later expect.
function(strcrypt_windows_icon out_variable)
  set(folder ${PROJECT_BINARY_DIR}/windows-icon)
  set(icon ${folder}/strcrypt.ico)
  if(NOT TARGET strcrypt_windows_icon)
    set(svg ${PROJECT_SOURCE_DIR}/packaging/strcrypt.svg)
    set(pngs)
    set(commands)
    foreach(size 16 20 24 32 40 48 64 256)
      list(APPEND pngs ${folder}/strcrypt-${size}.png)
      list(APPEND commands COMMAND ${STRCRYPT_RSVG_CONVERT} -w ${size} -h ${size}
           -o ${folder}/strcrypt-${size}.png ${svg})
    endforeach()
    list(REMOVE_ITEM pngs ${folder}/strcrypt-256.png)
    add_custom_command(OUTPUT ${icon}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
      ${commands}
      COMMAND ${STRCRYPT_ICOTOOL} -c -o ${icon} ${pngs} --raw=${folder}/strcrypt-256.png
      DEPENDS ${svg}
      COMMENT "Drawing the Windows application icon")
    add_custom_target(strcrypt_windows_icon DEPENDS ${icon})
  endif()
  set(${out_variable} ${icon} PARENT_SCOPE)
endfunction()

function(strcrypt_windows_resources target name description)
  strcrypt_windows_icon(STRCRYPT_RESOURCE_ICON)
  set(STRCRYPT_RESOURCE_NAME ${name})
  set(STRCRYPT_RESOURCE_FILE_NAME ${name}.exe)
  set(STRCRYPT_RESOURCE_DESCRIPTION ${description})
  set(STRCRYPT_RESOURCE_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/${name}.manifest)
  configure_file(${STRCRYPT_WINDOWS_PACKAGING}/strcrypt.manifest.in ${STRCRYPT_RESOURCE_MANIFEST}
                 @ONLY)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc)
  configure_file(${STRCRYPT_WINDOWS_PACKAGING}/strcrypt.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_source_files_properties(${rc} PROPERTIES
    OBJECT_DEPENDS "${STRCRYPT_RESOURCE_ICON};${STRCRYPT_RESOURCE_MANIFEST}")
  add_dependencies(${target} strcrypt_windows_icon)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()
