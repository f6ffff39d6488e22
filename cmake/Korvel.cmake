# Helpers that keep each folder's CMakeLists to the few lines that say what it links.
#
# A library is every .cpp/.h under its folder except tests/; headers are reached as
# <folder/sub/File.h>, so the folder's parent is the public include directory.

# Most sources are small and share their headers: compiled in batches, each header is read once a
# batch instead of once a file, which is most of a clean build's time. Only the sources of one
# target share a batch, so two test programs' mains never meet.
option(KORVEL_UNITY_BUILD "Compile the sources of each library and program in batches" ON)
# A target of one source is left alone: a batch would only wrap it. Libraries take batches of 32,
# which compiled the largest ones in a seventh less time than 16. EVEN: batches of at most 16, of
# even size (17 sources make two of 9 and 8, not one of 16 and one of 1), for test programs, whose
# sources are large, whose every batch pays the test header's fixed cost, and whose helpers of the
# same names would meet in larger batches.
function(korvel_batched target)
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources count)
  if(count GREATER 1)
    set(size 32)
    if(ARGC GREATER 1 AND ARGV1 STREQUAL "EVEN")
      set(size 16)
      math(EXPR batches "(${count} + ${size} - 1) / ${size}")
      math(EXPR size "(${count} + ${batches} - 1) / ${batches}")
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ${KORVEL_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE ${size})
  endif()
endfunction()

# Sources include the moc output of their own header, so AUTOMOC's own source of a target is
# mostly empty: reading a precompiled header for it cost more than its compilation.
function(korvel_light_moc_compilation target)
  get_target_property(binary_dir ${target} BINARY_DIR)
  set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp TARGET_DIRECTORY ${target}
                              PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# Two precompiled headers serve the whole tree, each built once: one that every library reuses
# and one, with Qt Test, that every test program reuses.
set(KORVEL_PCH_HEADERS <QByteArray> <QString> <QList> <QHash> <QMap> <QObject> <QDebug> <QDateTime>)
set(korvel_pch_source ${CMAKE_BINARY_DIR}/korvel_pch.cpp)
file(CONFIGURE OUTPUT ${korvel_pch_source} CONTENT "// Only carries a precompiled header.\n")

add_library(korvel_pch OBJECT ${korvel_pch_source})
target_link_libraries(korvel_pch PRIVATE Qt6::Core)
set_target_properties(korvel_pch PROPERTIES AUTOMOC OFF AUTOUIC OFF)
target_precompile_headers(korvel_pch PRIVATE ${KORVEL_PCH_HEADERS})

# Each ends with the line that compiles the test code after it without optimisation.
set(korvel_unoptimised_test_code ${PROJECT_SOURCE_DIR}/test_support/UnoptimisedTestCode.h)
# Qt Test's headers read QT_NETWORK_LIB, so every user of this one links Qt6::Network.
add_library(korvel_test_pch OBJECT ${korvel_pch_source})
target_link_libraries(korvel_test_pch PRIVATE Qt6::Core Qt6::Network Qt6::Test)
set_target_properties(korvel_test_pch PROPERTIES AUTOMOC OFF AUTOUIC OFF)
target_precompile_headers(korvel_test_pch PRIVATE ${KORVEL_PCH_HEADERS} <QTest> ${korvel_unoptimised_test_code})

# Test code. Qt Test defines each folder's own paths, which its headers read, so one precompiled
# header would fit no two folders; they are undefined, as QFINDTESTDATA, their only user, is unused.
# Tests that link Qt Gui or Widgets see more of Qt Test's headers, so they reuse a header of their
# own (korvel_test_pch_of names it; empty for none).
set(korvel_test_pch_of korvel_test_pch)
set(korvel_test_pch_targets korvel_test_pch korvel_gui_test_pch korvel_widgets_test_pch)
function(korvel_test_code target)
  target_compile_options(${target} PRIVATE -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
  # Test sources are large tables of cases that run once: -Og compiles them in well under half the
  # time of -O2 (a fifth less than -O1, the suite running as fast), whatever the libraries take.
  # It holds for the Qt headers of the precompiled header; the code after it compiles without
  # optimisation (UnoptimisedTestCode.h), where -O0 for the whole source took longer than -Og.
  # glibc's checks of buffer sizes need optimisation: unoptimised, they warn of calls they cannot see
  # through.
  target_compile_options(${target} PRIVATE -U_FORTIFY_SOURCE)
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-Og>)
  # A failing check names its file and line itself, and call stacks name functions from the symbol
  # table: test code needs no debug information, whose line tables cost a few per cent of its
  # compile time. The libraries it links keep theirs.
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-g0>)
  # In a batch, g++ takes each source for a header, and a test class that holds a type of its own
  # source's anonymous namespace for a header's fault; test sources have no such headers.
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  korvel_batched(${target} EVEN)
  korvel_light_moc_compilation(${target})
  if(NOT target IN_LIST korvel_test_pch_targets AND korvel_test_pch_of)
    target_precompile_headers(${target} REUSE_FROM ${korvel_test_pch_of})
  endif()
endfunction()

# Test programs run moc themselves, one source at a time. A test source's classes are its own, so
# moc needs neither the compiler's macros nor the include paths, whose headers it would otherwise
# read (several hundred for each source): what AUTOMOC costs a program is then one short moc run
# a source, and no scan. The output, <source>.moc, is what the source includes.
function(korvel_moc_test_sources target)
  set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTOUIC OFF)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_moc)
  set(defs "$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>")
  foreach(source ${ARGN})
    get_filename_component(name ${source} NAME_WE)
    set(out ${dir}/${name}.moc)
    add_custom_command(OUTPUT ${out}
      COMMAND Qt6::moc "$<$<BOOL:${defs}>:-D$<JOIN:${defs},;-D>>" --output-dep-file --dep-file-path ${out}.d
              -o ${out} ${source}
      DEPENDS ${source} Qt6::moc
      DEPFILE ${out}.d
      COMMENT "Running moc on ${name}.cpp"
      COMMAND_EXPAND_LISTS VERBATIM)
    target_sources(${target} PRIVATE ${out})
  endforeach()
  target_include_directories(${target} PRIVATE ${dir})
endfunction()
korvel_test_code(korvel_test_pch)

# The same for tests that link Qt Gui, and those that link Qt Widgets (without a header of their
# own, parsing Qt Widgets was most of each such source's time).
add_library(korvel_gui_test_pch OBJECT ${korvel_pch_source})
target_link_libraries(korvel_gui_test_pch PRIVATE Qt6::Core Qt6::Network Qt6::Test Qt6::Gui)
set_target_properties(korvel_gui_test_pch PROPERTIES AUTOMOC OFF AUTOUIC OFF)
target_precompile_headers(korvel_gui_test_pch PRIVATE ${KORVEL_PCH_HEADERS} <QTest> <QImage> ${korvel_unoptimised_test_code})
korvel_test_code(korvel_gui_test_pch)
add_library(korvel_widgets_test_pch OBJECT ${korvel_pch_source})
target_link_libraries(korvel_widgets_test_pch PRIVATE Qt6::Core Qt6::Network Qt6::Test Qt6::Gui Qt6::Widgets Qt6::Svg)
set_target_properties(korvel_widgets_test_pch PROPERTIES AUTOMOC OFF AUTOUIC OFF)
target_precompile_headers(korvel_widgets_test_pch PRIVATE ${KORVEL_PCH_HEADERS} <QTest> <QApplication> <QWidget>
                          <QPainter> ${korvel_unoptimised_test_code})
korvel_test_code(korvel_widgets_test_pch)

# Library code, and programs that are not tests: the shared library precompiled header.
function(korvel_library_code target)
  target_precompile_headers(${target} REUSE_FROM korvel_pch)
  korvel_light_moc_compilation(${target})
  korvel_batched(${target})
endfunction()

# For programs that name their own functions in call stacks (crash reports resolve them with
# dladdr): korvel_exports_own_names(<program>...) puts their symbols in the dynamic table (-rdynamic).
function(korvel_exports_own_names)
  set_target_properties(${ARGN} PROPERTIES ENABLE_EXPORTS ON)
endfunction()

function(korvel_library name)
  cmake_parse_arguments(ARG "" "" "PUBLIC;PRIVATE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources EXCLUDE REGEX "/tests/")
  add_library(${name} STATIC ${sources})
  get_filename_component(parent ${CMAKE_CURRENT_SOURCE_DIR} DIRECTORY)
  target_include_directories(${name} PUBLIC ${parent})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
  korvel_library_code(${name})
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/CMakeLists.txt)
    add_subdirectory(tests)
  endif()
endfunction()

# The tst_*.cpp of the calling folder make one Qt Test program, <library>_tests, compiled in
# batches: each ends with KORVEL_TEST_CLASS(<class>) or a kin of it (test_support/TestMain.h) in
# place of QTEST_*_MAIN. Each source is a ctest entry of its own name, which runs its class alone,
# unless a GROUP makes one entry of several, which runs theirs in turn:
#   korvel_tests(<library> [LIBS <lib>...] [EXPORTS] [GUI_PCH | WIDGETS_PCH | NO_SHARED_PCH]
#                [GROUP <entry> <tst_name>...]...)
# A source with a main of its own (one that runs itself as a child, or a special application
# object) stays a program of its own name. EXPORTS: see korvel_exports_own_names.
# GUI_PCH, WIDGETS_PCH: for tests that link Qt Gui, or Qt Widgets, which the shared test header
# does not fit; NO_SHARED_PCH: for tests that no shared header fits.
# Other .cpp files of the folder are shared support code linked into each program, as is the
# tree's test_support library.
function(korvel_tests library)
  set(korvel_test_pch_of korvel_test_pch)
  set(libs "")
  set(exports OFF)
  set(groups "")
  set(mode "")
  foreach(arg ${ARGN})
    if(arg STREQUAL "LIBS" OR arg STREQUAL "GROUP")
      set(mode ${arg})
      set(group_name "")
    elseif(arg STREQUAL "EXPORTS")
      set(exports ON)
      set(mode "")
    elseif(arg STREQUAL "NO_SHARED_PCH")
      set(korvel_test_pch_of "")
      set(mode "")
    elseif(arg STREQUAL "GUI_PCH")
      set(korvel_test_pch_of korvel_gui_test_pch)
      set(mode "")
    elseif(arg STREQUAL "WIDGETS_PCH")
      set(korvel_test_pch_of korvel_widgets_test_pch)
      set(mode "")
    elseif(mode STREQUAL "LIBS")
      list(APPEND libs ${arg})
    elseif(mode STREQUAL "GROUP" AND group_name STREQUAL "")
      set(group_name ${arg})
      list(APPEND groups ${arg})
      set(group_${arg} "")
    elseif(mode STREQUAL "GROUP")
      list(APPEND group_${group_name} ${arg})
    else()
      message(FATAL_ERROR "korvel_tests: unexpected argument ${arg}")
    endif()
  endforeach()

  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  file(GLOB support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER support EXCLUDE REGEX "/tst_[^/]*\\.cpp$")
  set(support_lib "")
  if(support)
    set(support_lib ${library}_test_support)
    add_library(${support_lib} STATIC ${support})
    target_link_libraries(${support_lib} PUBLIC ${library} ${libs} test_support Qt6::Test)
    target_include_directories(${support_lib} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    korvel_test_code(${support_lib})
  endif()

  # Each source's class, from its registration line (a source renamed or a class renamed is seen at
  # the next configure; a ctest entry naming a class the program lacks fails).
  set(shared "")
  set(programs "")
  foreach(test_source ${tests})
    get_filename_component(test_name ${test_source} NAME_WE)
    file(STRINGS ${test_source} registration REGEX "^KORVEL_(GUI_|APPLESS_)?TEST_CLASS\\(")
    if(registration)
      string(REGEX REPLACE "^KORVEL_[A-Z_]*TEST_CLASS\\(([A-Za-z0-9_]+)\\).*" "\\1" class_${test_name} "${registration}")
      list(APPEND shared ${test_source})
    else()
      list(APPEND programs ${test_name})
      set(sources_${test_name} ${test_source})
    endif()
  endforeach()
  set(program ${library}_tests)
  if(shared)
    list(APPEND programs ${program})
    set(sources_${program} ${shared})
  endif()

  foreach(target ${programs})
    add_executable(${target} ${sources_${target}})
    target_link_libraries(${target} PRIVATE ${library} ${support_lib} ${libs} test_support Qt6::Test)
    korvel_test_code(${target})
    korvel_moc_test_sources(${target} ${sources_${target}})
    if(exports)
      korvel_exports_own_names(${target})
    endif()
  endforeach()

  # The ctest entries: a group's, then those of the other sources, by the class each runs.
  set(entries "")
  foreach(group ${groups})
    set(command_${group} "")
    foreach(test_name ${group_${group}})
      if(NOT DEFINED class_${test_name})
        message(FATAL_ERROR "korvel_tests: ${test_name} of ${group} is not a registered test class")
      endif()
      list(APPEND command_${group} ${class_${test_name}})
      list(REMOVE_ITEM shared ${CMAKE_CURRENT_SOURCE_DIR}/${test_name}.cpp)
    endforeach()
    list(APPEND entries ${group})
    set(command_${group} ${program} ${command_${group}})
  endforeach()
  foreach(test_source ${shared})
    get_filename_component(test_name ${test_source} NAME_WE)
    list(APPEND entries ${test_name})
    set(command_${test_name} ${program} ${class_${test_name}})
  endforeach()
  foreach(target ${programs})
    if(NOT target STREQUAL program)
      list(APPEND entries ${target})
      set(command_${target} ${target})
    endif()
  endforeach()
  foreach(entry ${entries})
    add_test(NAME ${entry} COMMAND ${command_${entry}})
    set_tests_properties(${entry} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_FORCE_STDERR_LOGGING=1"
      TIMEOUT 300)
  endforeach()
endfunction()
