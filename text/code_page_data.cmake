# The Windows build compiles in the Japanese code pages' tables as iconv gives them: a program
# built for the build machine (make_code_page_data.cpp, with the Linux build's own reading of
# iconv's tables) writes them as C++ when the build starts. Windows' own MultiByteToWideChar
# differs from iconv in places, and Wine has no ISO-2022-JP at all (docs/encodings.md).
find_program(PERIMO_HOST_CXX NAMES c++ g++ clang++ NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(maker ${CMAKE_CURRENT_BINARY_DIR}/make_code_page_data)
set(maker_sources make_code_page_data.cpp code_pages_posix.cpp code_page_table.cpp decode.cpp)
list(TRANSFORM maker_sources PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
add_custom_command(OUTPUT ${maker}
  COMMAND ${PERIMO_HOST_CXX} -std=c++20 -O1 -I${PROJECT_SOURCE_DIR} ${maker_sources} -o ${maker}
  DEPENDS ${maker_sources} ${CMAKE_CURRENT_SOURCE_DIR}/code_page_table.h
          ${CMAKE_CURRENT_SOURCE_DIR}/code_pages.h ${CMAKE_CURRENT_SOURCE_DIR}/code_page_data.h
          ${CMAKE_CURRENT_SOURCE_DIR}/decode.h
  COMMENT "Building make_code_page_data for the build machine"
  VERBATIM)
set(data ${CMAKE_CURRENT_BINARY_DIR}/code_page_data.cpp)
add_custom_command(OUTPUT ${data}
  COMMAND ${maker} ${data}
  DEPENDS ${maker}
  COMMENT "Writing the Japanese code pages' tables from iconv"
  VERBATIM)
target_sources(perimo_text PRIVATE ${data})
