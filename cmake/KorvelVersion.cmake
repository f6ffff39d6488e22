# One version for the programs and their packages: the project's. Users include
# <korvel_version/KorvelVersion.h> and link korvel_version.
if(NOT PROJECT_VERSION_TWEAK MATCHES "^[0-9]+$")
  message(FATAL_ERROR "The project version needs four parts (major.minor.patch.build): ${PROJECT_VERSION}")
endif()
set(korvel_version_dir ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/KorvelVersion.h.in ${korvel_version_dir}/korvel_version/KorvelVersion.h @ONLY)
add_library(korvel_version INTERFACE)
target_include_directories(korvel_version INTERFACE ${korvel_version_dir})
