# The Windows build: the program's icon as a resource, and an install tree that runs by itself
# (the programs, the help file, the Qt DLLs and plugins they load, the MinGW runtime DLLs).

# The icon, drawn from the SVG in the sizes Explorer asks for.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(MAGICK_CONVERT convert REQUIRED)
set(PENNA_ICO ${CMAKE_BINARY_DIR}/penna.ico)
set(ico_pngs)
foreach(size 16 24 32 48 64 256)
  set(png ${CMAKE_BINARY_DIR}/icon/penna-${size}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icon
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${CMAKE_SOURCE_DIR}/data/icons/penna.svg
    DEPENDS ${CMAKE_SOURCE_DIR}/data/icons/penna.svg VERBATIM)
  list(APPEND ico_pngs ${png})
endforeach()
add_custom_command(OUTPUT ${PENNA_ICO} COMMAND ${MAGICK_CONVERT} ${ico_pngs} ${PENNA_ICO} DEPENDS ${ico_pngs} VERBATIM)
# The same sizes where the program looks for its window icon: share/ beside it, as on Linux.
set(staged_pngs)
foreach(size 16 24 32 48 64 256)
  set(dir ${CMAKE_BINARY_DIR}/share/icons/hicolor/${size}x${size}/apps)
  add_custom_command(OUTPUT ${dir}/penna.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/icon/penna-${size}.png ${dir}/penna.png
    DEPENDS ${CMAKE_BINARY_DIR}/icon/penna-${size}.png VERBATIM)
  list(APPEND staged_pngs ${dir}/penna.png)
endforeach()
add_custom_target(penna_icons ALL DEPENDS ${staged_pngs} ${PENNA_ICO})
set(PENNA_WINDOWS_RESOURCE ${CMAKE_BINARY_DIR}/penna.rc)
file(WRITE ${PENNA_WINDOWS_RESOURCE}.in "IDI_ICON1 ICON \"penna.ico\"\n")
configure_file(${PENNA_WINDOWS_RESOURCE}.in ${PENNA_WINDOWS_RESOURCE} COPYONLY)
set_source_files_properties(${PENNA_WINDOWS_RESOURCE} PROPERTIES OBJECT_DEPENDS ${PENNA_ICO})

# The cross compiler's runtime DLLs, where it keeps them.
set(PENNA_RUNTIME_DLLS)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll} OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  get_filename_component(path ${path} REALPATH)
  list(APPEND PENNA_RUNTIME_DLLS ${path})
endforeach()

# The shell's known folders and the wide command line.
function(penna_windows_system_libraries target)
  target_link_libraries(${target} PUBLIC shell32 ole32 uuid)
endfunction()

function(penna_windows_install)
  install(TARGETS penna penna16 RUNTIME DESTINATION .)
  install(FILES ${PENNA_HELP_FILE} DESTINATION .)
  install(DIRECTORY ${CMAKE_BINARY_DIR}/share/icons DESTINATION share)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/windows/README.txt ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION .)
  foreach(module Core Gui Widgets PrintSupport)
    install(FILES $<TARGET_FILE:Qt6::${module}> DESTINATION .)
  endforeach()
  get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
  get_filename_component(qt_bin ${qt_core_dll} DIRECTORY)
  set(qt_plugins ${qt_bin}/../plugins)
  install(FILES ${qt_plugins}/platforms/qwindows.dll DESTINATION platforms)
  install(FILES ${qt_plugins}/styles/qwindowsvistastyle.dll DESTINATION styles)
  install(FILES ${qt_plugins}/imageformats/qico.dll DESTINATION imageformats)
  install(FILES ${PENNA_RUNTIME_DLLS} DESTINATION .)
endfunction()
