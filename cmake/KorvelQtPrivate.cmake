# korvel_use_qt_private(TARGET target MODULE Core|Network HEADER QtX/private/x_p.h
#                       SOURCE file.cpp DEFINE NAME WITHOUT "status line")
# Builds SOURCE of TARGET against one of Qt's private headers (Debian: qt6-base-private-dev) with
# NAME defined, when that header is installed; otherwise prints the status line and SOURCE is
# built without NAME, taking its fallback.
function(korvel_use_qt_private)
  cmake_parse_arguments(ARG "" "TARGET;MODULE;HEADER;SOURCE;DEFINE;WITHOUT" "" ${ARGN})
  set(private_target Qt6::${ARG_MODULE}Private)
  unset(header_path)
  if(TARGET ${private_target})
    get_target_property(private_dirs ${private_target} INTERFACE_INCLUDE_DIRECTORIES)
    find_file(header_path ${ARG_HEADER} PATHS ${private_dirs} NO_DEFAULT_PATH NO_CACHE)
  endif()
  if(header_path)
    target_link_libraries(${ARG_TARGET} PRIVATE ${private_target})
    set_source_files_properties(${ARG_SOURCE} PROPERTIES
      COMPILE_DEFINITIONS ${ARG_DEFINE} SKIP_PRECOMPILE_HEADERS ON)
  else()
    message(STATUS "Qt private headers not found: ${ARG_WITHOUT}")
  endif()
endfunction()
