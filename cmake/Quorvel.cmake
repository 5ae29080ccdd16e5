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
target_precompile_headers(quorvel_pch PRIVATE
  <QtCore/QString> <QtCore/QByteArray> <QtCore/QList> <QtCore/QHash> <QtCore/QMap>
  <QtCore/QVariant> <QtCore/QDate> <QtCore/QDir> <QtCore/QFile> <QtCore/QObject>
  <QtSql/QSqlDatabase> <QtSql/QSqlQuery> <QtWidgets/QWidget> <QtWidgets/QDialog>
  <vector> <string> <optional> <functional> <memory> <array>)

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

# quorvel_add_test(<folder> [DEPS target...])
# One test program per folder of tests/, run by ctest offscreen.
function(quorvel_add_test folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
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
endfunction()
