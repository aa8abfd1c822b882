# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Quarvel developers

# Debian packages, one per install component, made with "cpack -G DEB" from a
# build tree:
#
#   libquarvel0.1    runtime      the shared libraries, the library's own
#                                 programs (extractor, script runner,
#                                 privileged helper), its resources, the
#                                 polkit policy and the logging categories
#   libquarvel-dev   development  headers, CMake package, pkg-config files,
#                                 the unversioned library links
#   quarvel          tools        the quarvel tool and its command modules,
#                                 its manual page and bash completion, and
#                                 whatever else is installed without a
#                                 component (the gallery)
#   quarvel-templates application the desktop application Quarvel Templates
#
# The packages install under /usr; the policy file names the helper under
# that prefix whatever the build was configured with.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quarvel)
set(CPACK_PACKAGE_VENDOR "The Quarvel developers")
set(CPACK_PACKAGE_CONTACT "The Quarvel developers <quarvel@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# Each package's description starts with its own synopsis (below): no
# common one in front of it.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Debian's packages hold stripped programs and libraries.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://example.org/quarvel")
# dpkg-shlibdeps finds what the binaries need; the runtime package tells
# others which version of it theirs need (its shlibs file).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY "=")
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_THREADS 2)
# The tool and its modules find the libraries of the runtime package, which
# is not installed while the packages are made.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/${CMAKE_INSTALL_LIBDIR})

set(QUARVEL_SONAME_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})

set(CPACK_COMPONENT_RUNTIME_DISPLAY_NAME "Quarvel libraries")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libquarvel${QUARVEL_SONAME_VERSION})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
# pkexec and polkit give the administrator right; xdg-utils opens mail.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_RECOMMENDS "pkexec, polkitd, xdg-utils")
# ldconfig runs through its trigger, not from the maintainer scripts; the
# script runner is linked statically on purpose (see the override).
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/cmake/debian/triggers
    ${PROJECT_SOURCE_DIR}/cmake/debian/postinst
    ${PROJECT_SOURCE_DIR}/cmake/debian/postrm)
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
    "Support library of a business-document application
Quarvel reads and writes encrypted document envelopes, a user profile and
settings in property-list stores, fills template placeholders from the
profile, and wraps services of the desktop: files, downloads, programs run
with administrator rights through polkit, archive extraction and Lua
scripts. Qt 6 widgets show links, a message drawer, a padlock and a legend.

This package holds the shared libraries, their helper programs and their
resources.")

set(CPACK_COMPONENT_DEVELOPMENT_DISPLAY_NAME "Quarvel development files")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libquarvel-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS runtime)
# What the installed CMake package and headers ask for.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "qt6-base-dev, qt6-multimedia-dev, libxml2-dev")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
    "Support library of a business-document application (development files)
Quarvel reads and writes encrypted document envelopes, a user profile and
settings, fills template placeholders, and wraps services of the desktop.

This package holds the headers, the CMake package (find_package(Quarvel))
and the pkg-config files.")

set(CPACK_COMPONENT_TOOLS_DISPLAY_NAME "Quarvel tools")
set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME quarvel)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION utils)
set(CPACK_COMPONENT_TOOLS_DEPENDS runtime)
# Its command modules are no libraries of the system: no ldconfig.
set(CPACK_DEBIAN_TOOLS_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/cmake/debian/postinst
    ${PROJECT_SOURCE_DIR}/cmake/debian/postrm)
set(CPACK_COMPONENT_TOOLS_DESCRIPTION
    "Command-line tool of the Quarvel library
The quarvel tool seals, opens and fills business documents in encrypted
envelopes, reads and changes the user profile, downloads files, unpacks
archives, and runs scripts; \"quarvel demo\" shows what it does.")

set(CPACK_COMPONENT_APPLICATION_DISPLAY_NAME "Quarvel Templates")
set(CPACK_DEBIAN_APPLICATION_PACKAGE_NAME quarvel-templates)
set(CPACK_DEBIAN_APPLICATION_PACKAGE_SECTION office)
set(CPACK_COMPONENT_APPLICATION_DEPENDS runtime)
# LibreOffice makes the PDFs, xdg-utils opens them and the mail, and Qt's
# own translations name the standard buttons; the application works without
# them and says what is missing.
set(CPACK_DEBIAN_APPLICATION_PACKAGE_RECOMMENDS
    "libreoffice-writer-nogui | libreoffice-writer, libreoffice-calc-nogui | libreoffice-calc, xdg-utils, qt6-translations-l10n")
set(CPACK_COMPONENT_APPLICATION_DESCRIPTION
    "Find, fill and send business-document templates
Quarvel Templates keeps a catalogue of business-document templates (letters,
quotes, contracts, invoices) in sealed files. Search it as you type, see what
a template will say with its placeholders marked, fill it from your profile
and a client's details or a record of a spreadsheet, and save it in its own
format or as PDF, open it or mail it. Template packs download and unpack into
your catalogue, or with administrator rights into the machine's.")

# Each package has the copyright file and changelog that Debian asks for.
set(QUARVEL_DEBIAN_CHANGELOG ${CMAKE_BINARY_DIR}/debian/changelog)
string(TIMESTAMP QUARVEL_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${QUARVEL_DEBIAN_CHANGELOG}.tmp
     "quarvel (${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}) unstable; urgency=medium\n\n"
     "  * Packages made from the Quarvel build with CPack.\n\n"
     " -- ${CPACK_PACKAGE_CONTACT}  ${QUARVEL_CHANGELOG_DATE}\n")
add_custom_command(OUTPUT ${QUARVEL_DEBIAN_CHANGELOG}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${QUARVEL_DEBIAN_CHANGELOG}.tmp ${QUARVEL_DEBIAN_CHANGELOG}
    COMMAND gzip -9 -n -f ${QUARVEL_DEBIAN_CHANGELOG}
    DEPENDS ${QUARVEL_DEBIAN_CHANGELOG}.tmp
    VERBATIM)
add_custom_target(quarvel_debian_changelog ALL DEPENDS ${QUARVEL_DEBIAN_CHANGELOG}.gz)
foreach(component runtime development tools application)
    string(TOUPPER ${component} upper)
    set(doc ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
    install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${doc} RENAME copyright
            COMPONENT ${component})
    install(FILES ${QUARVEL_DEBIAN_CHANGELOG}.gz DESTINATION ${doc} RENAME changelog.Debian.gz
            COMPONENT ${component})
endforeach()

set(QUARVEL_RUNTIME_PACKAGE ${CPACK_DEBIAN_RUNTIME_PACKAGE_NAME})
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/lintian-overrides.in
               ${CMAKE_BINARY_DIR}/debian/lintian-overrides @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME ${QUARVEL_RUNTIME_PACKAGE} COMPONENT runtime)

include(CPack)
