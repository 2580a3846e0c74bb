# The Qt headers nearly every file includes, precompiled once per library
# (HV_PRECOMPILED_HEADERS); window libraries also get the widgets.
function(hv_precompiled_headers target)
  if(NOT HV_PRECOMPILED_HEADERS)
    return()
  endif()
  set(headers <QString> <QStringList> <QList> <QHash> <QVariant> <QByteArray> <QDir> <QFile> <QFileInfo>
              <QDateTime> <QJsonObject> <QJsonArray> <functional> <memory> <optional> <vector>)
  if(target MATCHES "gui$|^hv_ui$")
    list(APPEND headers <QWidget> <QDialog> <QPushButton> <QLabel> <QLineEdit> <QTableView> <QHeaderView>
         <QBoxLayout> <QGroupBox> <QComboBox> <QApplication>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# Each source folder is one static library; its files are picked up by glob so
# that adding a file needs no edit here.
function(hv_module name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.ui ${dir}/*.qrc)
  list(FILTER srcs INCLUDE REGEX "\\.(cpp|h|ui|qrc)$")
  set(has_cpp FALSE)
  foreach(f ${srcs})
    if(f MATCHES "\\.cpp$")
      set(has_cpp TRUE)
    endif()
  endforeach()
  if(has_cpp)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    hv_precompiled_headers(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# Tests of one area: every tests/<area>/*.cpp goes into one gtest binary.
function(hv_test_area area)
  cmake_parse_arguments(ARG "SERVER" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${area}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${area}/*.h)
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${area} ${srcs})
  target_link_libraries(test_${area} PRIVATE ${ARG_DEPS} hv_testsupport GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(test_${area} PRIVATE HV_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
                             HV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # SERVER: the tests also run on the throwaway database server the test run starts.
  if(ARG_SERVER)
    target_compile_definitions(test_${area} PRIVATE HV_TEST_PG_DEFAULT="${HV_TEST_PG_URI}")
    gtest_discover_tests(test_${area} DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" FIXTURES_REQUIRED pgserver)
  else()
    gtest_discover_tests(test_${area} DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()
