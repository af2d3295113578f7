# The Windows build, cross-compiled with mingw-w64: the Win32 backend, the program's resources
# made from the SVG artwork, and a statically linked perimo.exe that needs only system DLLs.
enable_language(RC)

add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
add_link_options(-static -static-libgcc -static-libstdc++)

add_library(perimo_win32 STATIC
  shell/win32/node.cpp
  shell/win32/timer_host.cpp
  shell/win32/win32_controls.cpp
  shell/win32/win32_file_dialog.cpp
  shell/win32/win32_platform.cpp
  shell/win32/win32_timer.cpp
  shell/win32/win32_window.cpp)
target_link_libraries(perimo_win32 PUBLIC perimo_text comdlg32 gdi32 user32)

# Icon and pictures: rendered from the SVGs at build time.
find_program(PERIMO_RSVG rsvg-convert REQUIRED)
find_program(PERIMO_CONVERT NAMES convert-im6.q16 convert REQUIRED)
set(art ${CMAKE_BINARY_DIR}/art)
file(MAKE_DIRECTORY ${art})
add_custom_command(OUTPUT ${art}/perimo.ico
  COMMAND ${PERIMO_RSVG} -w 16 -h 16 -o ${art}/perimo16.png ${CMAKE_SOURCE_DIR}/resources/icons/perimo.svg
  COMMAND ${PERIMO_RSVG} -w 32 -h 32 -o ${art}/perimo32.png ${CMAKE_SOURCE_DIR}/resources/icons/perimo.svg
  COMMAND ${PERIMO_CONVERT} ${art}/perimo16.png ${art}/perimo32.png ${art}/perimo.ico
  DEPENDS resources/icons/perimo.svg VERBATIM)
set(pictures)
foreach(picture about-mark about-backdrop)
  add_custom_command(OUTPUT ${art}/${picture}.bmp
    COMMAND ${PERIMO_RSVG} -o ${art}/${picture}.png ${CMAKE_SOURCE_DIR}/resources/pictures/${picture}.svg
    COMMAND ${PERIMO_CONVERT} ${art}/${picture}.png -background white -alpha remove
            BMP3:${art}/${picture}.bmp
    DEPENDS resources/pictures/${picture}.svg VERBATIM)
  list(APPEND pictures ${art}/${picture}.bmp)
endforeach()
set_source_files_properties(resources/perimo.rc PROPERTIES
  OBJECT_DEPENDS "${art}/perimo.ico;${pictures}")

add_executable(perimo WIN32 shell/win32/main_win32.cpp resources/perimo.rc)
target_include_directories(perimo PRIVATE ${art})
target_link_options(perimo PRIVATE -municode)
target_link_libraries(perimo PRIVATE perimo_core perimo_win32)

install(TARGETS perimo RUNTIME DESTINATION bin)

if(BUILD_TESTING)
  enable_testing()
  add_subdirectory(tests/behaviour)
  # Drives the real perimo.exe from outside, under Wine.
  add_executable(perimo_e2e tests/e2e/perimo_e2e.cpp)
  target_link_options(perimo_e2e PRIVATE -municode)
endif()
