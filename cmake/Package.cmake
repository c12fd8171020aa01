# The Debian package of tarvo and tarvo-cli, made in the build folder with
# `cpack -G DEB`: what `cmake --install` puts in place, under /usr, with the
# runtime packages the programs link against (found by dpkg-shlibdeps) and
# the fonts the graphs are measured in.

install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The changelog, compressed as Debian keeps it, and the guide's entry in the
# system's documentation index.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
  COMMAND gzip -9nc ${CMAKE_CURRENT_LIST_DIR}/changelog > ${CMAKE_BINARY_DIR}/changelog.gz
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/changelog
  VERBATIM)
add_custom_target(tarvo-changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/tarvo.doc-base DESTINATION ${CMAKE_INSTALL_DATADIR}/doc-base
  RENAME tarvo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Equation Fitting Tools")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Only an optimised build is packed (PackageConfig.cmake).
set(CPACK_TARVO_BUILD_TYPE "${CMAKE_BUILD_TYPE}")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/PackageConfig.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tarvo developers <tarvo@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Below the summary line; a list would be joined with semicolons.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Tarvo fits equations to a table of numbers and reports the statistics of\n"
  "the fit: descriptive statistics, twelve simple equation forms, multiple\n"
  "regression built term by term, ANOVA, residuals, correlations, intervals,\n"
  "point estimates, scatter graphs and histograms. The package holds the\n"
  "desktop program tarvo and its command-line front end tarvo-cli.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Text in graphs and printed Results is laid out in Arial and Courier New,
# whose metrics these faces share. libzip is opened only when a workbook is
# read, so dpkg-shlibdeps does not see it: its package is named here.
string(REGEX REPLACE "^libzip\\.so\\.([0-9]+)$" "libzip\\1" libzipPackage ${TARVO_LIBZIP_SONAME})
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, ${libzipPackage}")

include(CPack)
