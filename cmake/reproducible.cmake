# Two builds of the same commit give the same bytes, wherever and whenever they run.
#
# Every time stamp the build writes (the resources' file times, the Windows programs' PE header,
# the Debian package's) is the source's time: SOURCE_DATE_EPOCH, as the reproducible-builds
# convention names it, or else the time of the last commit. PERIMO_AT_SOURCE_DATE runs a tool
# with it; it is empty where neither is known (a tree that is no git clone), and the tools then
# take their own times.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(PERIMO_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  execute_process(COMMAND git log -1 --format=%ct
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE PERIMO_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
set(PERIMO_AT_SOURCE_DATE)
if(PERIMO_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  set(PERIMO_AT_SOURCE_DATE ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${PERIMO_SOURCE_DATE_EPOCH})
elseif(PERIMO_SOURCE_DATE_EPOCH STREQUAL "")
  message(STATUS "No SOURCE_DATE_EPOCH and no git history: the build's time stamps are its own")
else()
  message(FATAL_ERROR "SOURCE_DATE_EPOCH is no count of seconds: ${PERIMO_SOURCE_DATE_EPOCH}")
endif()

# The linker writes the time into a PE header (none into an ELF file).
if(WIN32)
  set(CMAKE_CXX_LINKER_LAUNCHER ${PERIMO_AT_SOURCE_DATE})
endif()

# Nothing of the build machine. Its folders: the source and build folders are named relative to
# themselves in what the compiler writes (__FILE__, debug information); the more specific build
# folder comes last, as the last matching map wins. Its umask: folders that installing makes (in
# the Debian package too) are 755 whatever the umask.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
  -ffile-prefix-map=${PROJECT_BINARY_DIR}/=)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
  GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
