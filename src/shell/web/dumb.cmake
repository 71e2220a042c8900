# DUMB for the browser, compiled once per build tree from Debian's source package by
# scripts/dumb-web.sh: the imported library orvane_dumb_web, with dumb.h.
include_guard(GLOBAL)
get_filename_component(orvane_dumb_web_script ${CMAKE_CURRENT_LIST_DIR}/../../../scripts/dumb-web.sh ABSOLUTE)
set(ORVANE_DUMB_WEB ${CMAKE_BINARY_DIR}/dumb)
add_custom_command(OUTPUT ${ORVANE_DUMB_WEB}/lib/libdumb.a
  COMMAND bash ${orvane_dumb_web_script} ${ORVANE_DUMB_WEB}
  DEPENDS ${orvane_dumb_web_script}
  COMMENT "Building DUMB for the browser from Debian's source package")
add_custom_target(orvane_dumb_web_build DEPENDS ${ORVANE_DUMB_WEB}/lib/libdumb.a)
# The folder must be there when the build is generated; the script fills it.
file(MAKE_DIRECTORY ${ORVANE_DUMB_WEB}/include)
add_library(orvane_dumb_web STATIC IMPORTED GLOBAL)
set_target_properties(orvane_dumb_web PROPERTIES
  IMPORTED_LOCATION ${ORVANE_DUMB_WEB}/lib/libdumb.a
  INTERFACE_INCLUDE_DIRECTORIES ${ORVANE_DUMB_WEB}/include)
add_dependencies(orvane_dumb_web orvane_dumb_web_build)
