# The build tree mirrors the installed layout: every program lands in bin/ and the
# shipped data in share/orvane-newsletter/ beside it, so the program finds its data
# relative to its own folder in a build tree, an install and a relocated prefix alike.
include(GNUInstallDirs)

set(ORVANE_DATADIR "${CMAKE_INSTALL_DATADIR}/orvane-newsletter")
# Relative to the program's own folder; compiled into common/ProgramFolder.
file(RELATIVE_PATH ORVANE_DATA_FROM_BIN "${CMAKE_INSTALL_FULL_BINDIR}"
  "${CMAKE_INSTALL_FULL_DATADIR}/orvane-newsletter")

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin")
get_filename_component(ORVANE_BUILD_DATADIR "${ORVANE_DATA_FROM_BIN}" ABSOLUTE
  BASE_DIR "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")

# resources/ is copied whole into the build tree's data folder.
set(orvane_data_source "${PROJECT_SOURCE_DIR}/resources")
file(GLOB_RECURSE orvane_data_files CONFIGURE_DEPENDS RELATIVE "${orvane_data_source}"
  "${orvane_data_source}/*")
set(orvane_data_outputs)
foreach(f IN LISTS orvane_data_files)
  add_custom_command(OUTPUT "${ORVANE_BUILD_DATADIR}/${f}"
    COMMAND "${CMAKE_COMMAND}" -E copy "${orvane_data_source}/${f}" "${ORVANE_BUILD_DATADIR}/${f}"
    DEPENDS "${orvane_data_source}/${f}" VERBATIM)
  list(APPEND orvane_data_outputs "${ORVANE_BUILD_DATADIR}/${f}")
endforeach()
add_custom_target(orvane_data ALL DEPENDS ${orvane_data_outputs})
