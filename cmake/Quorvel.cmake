# Build helpers shared by every folder.
#
# All libraries link the same Qt modules and reuse one precompiled header,
# so GCC can use the header everywhere (it refuses a PCH built with other
# macro definitions).

add_library(quorvel_qt INTERFACE)
target_link_libraries(quorvel_qt INTERFACE
  Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql Qt6::SerialPort Qt6::Network Qt6::PrintSupport)
target_include_directories(quorvel_qt INTERFACE ${PROJECT_SOURCE_DIR}/src)
target_compile_options(quorvel_qt INTERFACE -Wall -Wextra -Wno-unused-parameter)

add_library(quorvel_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch_anchor.cpp)
target_link_libraries(quorvel_pch PUBLIC quorvel_qt)
set(QUORVEL_PCH_HEADERS
  <QtCore/QString> <QtCore/QByteArray> <QtCore/QList> <QtCore/QHash> <QtCore/QMap>
  <QtCore/QVariant> <QtCore/QDate> <QtCore/QDir> <QtCore/QFile> <QtCore/QObject>
  <QtSql/QSqlDatabase> <QtSql/QSqlQuery> <QtWidgets/QWidget> <QtWidgets/QDialog>
  <vector> <string> <optional> <functional> <memory> <array>)
target_precompile_headers(quorvel_pch PRIVATE ${QUORVEL_PCH_HEADERS})

# GCC writes a different precompiled header on every build (it holds
# addresses), so ccache would never meet a unit built with it twice. Given a
# ".sum" beside the header, ccache hashes that instead: it names what the
# header is made of (headers, compiler, flags, and the packages that hold the
# headers, so an upgrade is not served stale objects). Without the packages'
# versions no sum is written and ccache simply compiles.
if(CCACHE_PROGRAM)
  string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type)
  string(REGEX MATCH "^[0-9]+" cxx_major "${CMAKE_CXX_COMPILER_VERSION}")
  execute_process(
    COMMAND dpkg-query -W -f=\${Version}\n qt6-base-dev qt6-serialport-dev libstdc++-${cxx_major}-dev
    OUTPUT_VARIABLE header_packages RESULT_VARIABLE packages_found ERROR_QUIET)
  set(pch_sum ${PROJECT_BINARY_DIR}/CMakeFiles/quorvel_pch.dir/cmake_pch.hxx.gch.sum)
  if(packages_found EQUAL 0)
    string(SHA256 pch_inputs "${QUORVEL_PCH_HEADERS}|${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION}|${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${build_type}}|${header_packages}")
    file(CONFIGURE OUTPUT ${pch_sum} CONTENT "${pch_inputs}\n")
  else()
    file(REMOVE ${pch_sum})
  endif()
endif()

# quorvel_add_library(<folder> [DEPS target...])
# Builds quorvel_<folder> from every source of src/<folder>/ (and any .qrc).
function(quorvel_add_library folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
    ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  add_library(quorvel_${folder} STATIC ${sources})
  target_link_libraries(quorvel_${folder} PUBLIC quorvel_qt ${ARG_DEPS})
  target_precompile_headers(quorvel_${folder} REUSE_FROM quorvel_pch)
endfunction()

# Test code is compiled with -O1: the code under test keeps the program's
# optimisation from its libraries, and the test programs (gtest and QTest
# macros, many lambdas) compile in half the time.
function(quorvel_test_compile_options target)
  if(CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Release)$")
    target_compile_options(${target} PRIVATE -O1)
  endif()
endfunction()

# The order of the whole-program runs (whole.test_<folder>); another seed
# reorders them all, as `cmake -DQUORVEL_WHOLE_SEED=N build` sets it.
set(QUORVEL_WHOLE_SEED 2207 CACHE STRING "Seed of the shuffled order of the whole-program test runs")

# quorvel_add_test(<folder> [PARTS n] [DEPS target...])
# One test program per folder of tests/, run by ctest offscreen.
function(quorvel_add_test folder)
  cmake_parse_arguments(ARG "" "PARTS" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
    ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  set(target test_${folder})
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE quorvel_testsupport ${ARG_DEPS})
  quorvel_test_compile_options(${target})
  target_precompile_headers(${target} REUSE_FROM quorvel_pch)
  gtest_discover_tests(${target}
    TEST_PREFIX "${folder}."
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
  # The same program once more, whole in one process and in an order shuffled
  # by a fixed seed (GoogleTest prints it as it starts): a test that leaves
  # process-wide state behind fails a later one here, which ctest's process
  # per test hides. Given a high cost so that a parallel run starts it first.
  # A large program runs as PARTS processes side by side, each a fixed share
  # of its tests (every PARTS-th test in declaration order), shuffled: one
  # process would otherwise outlast the rest of the suite on its own.
  if(NOT ARG_PARTS OR ARG_PARTS LESS 2)
    add_test(NAME whole.${target} COMMAND ${target} --gtest_shuffle --gtest_random_seed=${QUORVEL_WHOLE_SEED})
    set_tests_properties(whole.${target} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 2700
      LABELS whole COST 100000)
  else()
    math(EXPR last "${ARG_PARTS} - 1")
    foreach(part RANGE ${last})
      math(EXPR shown "${part} + 1")
      set(name whole.${target}.${shown}of${ARG_PARTS})
      add_test(NAME ${name} COMMAND ${target} --gtest_shuffle --gtest_random_seed=${QUORVEL_WHOLE_SEED})
      set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${ARG_PARTS};GTEST_SHARD_INDEX=${part}"
        TIMEOUT 2700 LABELS whole COST 100000)
    endforeach()
  endif()
endfunction()
