# The HTML report: its page files, embedded into talvocore, and the HTTP
# server library. The web libraries come from vendor/web (pinned and
# verified by scripts/setup-deps); reports/html/assets.sha256 records the
# bytes that must be embedded, and a unit test checks them.
set(html_assets_dir ${CMAKE_SOURCE_DIR}/reports/html/assets)
set(html_web_dir ${CMAKE_SOURCE_DIR}/vendor/web)
set(html_asset_specs
  index.html=${html_assets_dir}/index.html
  img/talvo_logo.svg=${html_assets_dir}/img/talvo_logo.svg
  img/favicon.ico=${html_assets_dir}/img/favicon.ico
  js/view.js=${html_assets_dir}/js/view.js
  js/load_talvo_data.js=${html_assets_dir}/js/load_talvo_data.js
  js/jquery.min.js=${html_web_dir}/jquery/jquery.min.js
  js/datatables.min.js=${html_web_dir}/datatables.net/js/dataTables.min.js+${html_web_dir}/datatables.net-dt/js/dataTables.dataTables.min.js
  css/chota.css=${html_web_dir}/chota/dist/chota.css
  css/talvo_styles.css=${html_assets_dir}/css/talvo_styles.css
  css/datatables.min.css=${html_web_dir}/datatables.net-dt/css/dataTables.dataTables.min.css)
set(html_asset_files)
foreach(spec ${html_asset_specs})
  string(REGEX REPLACE "^[^=]*=" "" files "${spec}")
  string(REPLACE "+" ";" files "${files}")
  list(APPEND html_asset_files ${files})
endforeach()
set(html_assets_cpp ${CMAKE_BINARY_DIR}/generated/HtmlReportAssetData.cpp)
add_custom_command(OUTPUT ${html_assets_cpp}
  COMMAND python3 ${CMAKE_SOURCE_DIR}/reports/html/embed-assets.py
    ${html_assets_cpp} ${TALVO_CHECKS_CATALOGUE_URL} ${html_asset_specs}
  DEPENDS ${CMAKE_SOURCE_DIR}/reports/html/embed-assets.py ${html_asset_files}
  COMMENT "Embedding the HTML report's page files")
target_sources(talvocore PRIVATE ${html_assets_cpp})

# The report's local HTTP server: Debian's cpp-httplib, compiled with the
# settings of its build, in a module that the tool loads through its run path
# only to serve a report (reports/html/server/ReportServerModule.h): the HTTP,
# TLS and compression libraries stay out of every other run's start.
find_package(PkgConfig REQUIRED)
pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
add_library(talvo-report-server MODULE
  ${CMAKE_SOURCE_DIR}/reports/html/server/ReportServerModule.cpp
  ${CMAKE_SOURCE_DIR}/reports/html/server/ConnectionThreads.cpp
  ${CMAKE_SOURCE_DIR}/reports/html/server/PipelinedServer.cpp)
set_target_properties(talvo-report-server PROPERTIES
  PREFIX lib
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON)
target_include_directories(talvo-report-server PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_options(talvo-report-server PRIVATE -Wall -Wextra)
target_link_libraries(talvo-report-server PRIVATE PkgConfig::CPP_HTTPLIB)
target_link_libraries(talvocore PUBLIC ${CMAKE_DL_LIBS})
# Built with the tool, which cannot serve a report without it.
add_dependencies(talvocore talvo-report-server)
install(TARGETS talvo-report-server LIBRARY DESTINATION lib)
