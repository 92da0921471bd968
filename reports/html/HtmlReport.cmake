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
# settings of its build.
find_package(PkgConfig REQUIRED)
pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
target_link_libraries(talvocore PUBLIC PkgConfig::CPP_HTTPLIB)
