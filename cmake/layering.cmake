# Keeps the layers apart at build time: the code of a folder declared toolkit-free fails to build
# when one of its files includes a Qt header, a Windows header or a backend of the window layer.
# Qt's headers are off such a library's include path anyway; the Windows headers are on every
# mingw-w64 path, so the check reads the includes themselves.
#
#   perimo_keep_toolkit_free(TARGET [ALLOW_SYSTEM_FILES regex] [EXCEPT file...])
# checks every .cpp and .h file of the current folder but those named after EXCEPT (the program's
# entry points, which pick the backend), before TARGET is built. Files whose names match
# ALLOW_SYSTEM_FILES may include the operating system's own headers (file access, code pages),
# still not Qt or a backend.
function(perimo_keep_toolkit_free target)
  cmake_parse_arguments(arg "" "ALLOW_SYSTEM_FILES" "EXCEPT" ${ARGN})
  file(GLOB files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(TRANSFORM arg_EXCEPT PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  list(REMOVE_ITEM files ${arg_EXCEPT})
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(check ${target}_${folder}_toolkit_free)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${check}.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} "-DFILES=${files}" "-DALLOW=${arg_ALLOW_SYSTEM_FILES}"
            -DSTAMP=${stamp} -P ${PROJECT_SOURCE_DIR}/cmake/check_toolkit_free.cmake
    DEPENDS ${files} ${PROJECT_SOURCE_DIR}/cmake/check_toolkit_free.cmake
    COMMENT "Checking that ${folder}/ includes no toolkit or window-system header"
    VERBATIM)
  add_custom_target(${check} DEPENDS ${stamp})
  add_dependencies(${target} ${check})
endfunction()
