# Install rules of the program and its desktop integration, and the Debian packages
# built from the install components by CPack (scripts/package):
#   program          -> orvane-newsletter    (program, shipped data, menu entry, icon, man page)
#   kinetel_runtime  -> libmoxkinetel1       (gifcontrol/CMakeLists.txt installs the library)
#   kinetel_dev      -> libmoxkinetel-dev    (headers, CMake package, link name)
#   kinetel_designer -> moxkinetel-designer  (the Qt Designer plugin)
set(orvane_packaging "${PROJECT_SOURCE_DIR}/packaging")
get_target_property(kinetel_version moxKinetel VERSION)
set(orvane_package_out "${CMAKE_BINARY_DIR}/packaging")

install(TARGETS orvane-newsletter RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
install(DIRECTORY "${PROJECT_SOURCE_DIR}/resources/" DESTINATION ${ORVANE_DATADIR} COMPONENT program)
install(FILES "${orvane_packaging}/orvane-newsletter.desktop"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT program)
install(FILES "${orvane_packaging}/orvane-newsletter.metainfo.xml"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT program)
install(FILES "${orvane_packaging}/orvane-newsletter.svg"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT program)

# The icon's PNG sizes, rendered from the SVG.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(orvane_icons)
foreach(size 16 22 24 32 48 64 128 256)
  set(png "${orvane_package_out}/icons/${size}x${size}/orvane-newsletter.png")
  add_custom_command(OUTPUT "${png}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${orvane_package_out}/icons/${size}x${size}"
    COMMAND "${RSVG_CONVERT}" -w ${size} -h ${size} -o "${png}" "${orvane_packaging}/orvane-newsletter.svg"
    DEPENDS "${orvane_packaging}/orvane-newsletter.svg" VERBATIM)
  list(APPEND orvane_icons "${png}")
  install(FILES "${png}" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    COMPONENT program)
endforeach()

# Man page and changelogs go in compressed, as Debian wants them.
find_program(GZIP gzip REQUIRED)
add_custom_command(OUTPUT "${orvane_package_out}/orvane-newsletter.1.gz"
  COMMAND "${GZIP}" -9nc "${orvane_packaging}/orvane-newsletter.1" > "${orvane_package_out}/orvane-newsletter.1.gz"
  DEPENDS "${orvane_packaging}/orvane-newsletter.1")
install(FILES "${orvane_package_out}/orvane-newsletter.1.gz"
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)

# Every package carries its copyright and changelog in share/doc/<package>/.
set(orvane_doc_outputs)
function(orvane_package_docs component package version holder contact text)
  set(ORVANE_COPYRIGHT_NAME "${holder}")
  set(ORVANE_COPYRIGHT_HOLDER "${holder}")
  set(ORVANE_COPYRIGHT_CONTACT "${contact}")
  set(ORVANE_CHANGELOG_PACKAGE "${package}")
  set(ORVANE_CHANGELOG_VERSION "${version}")
  set(ORVANE_CHANGELOG_TEXT "${text}")
  set(ORVANE_CHANGELOG_MAINTAINER "${orvane_contact}")
  set(dir "${orvane_package_out}/doc/${package}")
  configure_file("${orvane_packaging}/copyright.in" "${dir}/copyright" @ONLY)
  configure_file("${orvane_packaging}/changelog.in" "${dir}/changelog" @ONLY)
  add_custom_command(OUTPUT "${dir}/changelog.gz"
    COMMAND "${GZIP}" -9nc "${dir}/changelog" > "${dir}/changelog.gz"
    DEPENDS "${dir}/changelog")
  install(FILES "${dir}/copyright" "${dir}/changelog.gz"
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
  set(orvane_doc_outputs ${orvane_doc_outputs} "${dir}/changelog.gz" PARENT_SCOPE)
endfunction()

set(orvane_contact "Orvane-Newsletter <support@orvane.example>")
set(kinetel_contact "moxKinetel <kinetel@example.org>")
orvane_package_docs(program orvane-newsletter ${PROJECT_VERSION} "Orvane-Newsletter" "${orvane_contact}"
  "Release ${PROJECT_VERSION}.")
foreach(pkg IN ITEMS runtime:libmoxkinetel1 dev:libmoxkinetel-dev designer:moxkinetel-designer)
  string(REPLACE ":" ";" pair "${pkg}")
  list(GET pair 0 component)
  list(GET pair 1 package)
  orvane_package_docs(kinetel_${component} ${package} ${kinetel_version} "moxKinetel" "${kinetel_contact}"
    "Release ${kinetel_version}.")
endforeach()

add_custom_target(orvane_package_files ALL DEPENDS ${orvane_icons}
  "${orvane_package_out}/orvane-newsletter.1.gz" ${orvane_doc_outputs})

# CPack: one Debian package per component. The program's package carries the
# program's version, the library's packages the library's; cpack builds one set a
# run: -D ORVANE_PACKAGE_SET=program (the default) or =kinetel (cmake/PackageSets.cmake).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvane-newsletter)
set(CPACK_PACKAGE_VENDOR Orvane)
set(CPACK_PACKAGE_CONTACT "${orvane_contact}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_ORVANE_PROGRAM_VERSION ${PROJECT_VERSION})
set(CPACK_ORVANE_KINETEL_VERSION ${kinetel_version})
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_SOURCE_DIR}/cmake/PackageSets.cmake")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Designer plugin links the library of its sister package, found in the build.
get_target_property(kinetel_build_dir moxKinetel BINARY_DIR)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${kinetel_build_dir}")
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME orvane-newsletter)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SECTION mail)
# Loaded as Qt plugins or data at run time, so dpkg-shlibdeps cannot see them: the
# SVG pictures of the windows and Qt's own German texts.
set(CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS "libqt6svg6")
set(CPACK_DEBIAN_PROGRAM_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PROGRAM_PACKAGE_HOMEPAGE "https://www.orvane.example/newsletter")
set(CPACK_DEBIAN_PROGRAM_DESCRIPTION "desktop newsletter mailer with a German user interface
Orvane-Newsletter keeps a recipient list, composes personalised HTML
newsletters from templates, parts and markers, and sends them recipient by
recipient through your own SMTP server, with attachments, archive copies, a
status list and a protocol log. It also generates a PHP sign-up script and
page, uploads them by FTP, and applies sign-up mails fetched by POP3 to the
list.")

set(CPACK_DEBIAN_KINETEL_RUNTIME_PACKAGE_NAME libmoxkinetel1)
set(CPACK_DEBIAN_KINETEL_RUNTIME_PACKAGE_SECTION libs)
# dpkg runs ldconfig once for all packages through this trigger.
set(CPACK_DEBIAN_KINETEL_RUNTIME_PACKAGE_CONTROL_EXTRA "${orvane_packaging}/libmoxkinetel1/triggers")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_KINETEL_RUNTIME_PACKAGE_HOMEPAGE "https://www.example.org/moxkinetel/")
set(CPACK_DEBIAN_KINETEL_RUNTIME_DESCRIPTION "animated GIF control for Qt 6 - runtime library
moxKinetel is a Qt 6 widget library whose control Kinetel shows animated GIF
pictures from a file, stored bytes or an http(s) address, with its own
tooltip, property pages and About box.
.
This package holds the shared library.")

set(CPACK_COMPONENT_KINETEL_DEV_DEPENDS kinetel_runtime)
set(CPACK_DEBIAN_KINETEL_DEV_PACKAGE_NAME libmoxkinetel-dev)
set(CPACK_DEBIAN_KINETEL_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_KINETEL_DEV_PACKAGE_DEPENDS "qt6-base-dev")
set(CPACK_DEBIAN_KINETEL_DEV_PACKAGE_HOMEPAGE "https://www.example.org/moxkinetel/")
set(CPACK_DEBIAN_KINETEL_DEV_DESCRIPTION "animated GIF control for Qt 6 - development files
moxKinetel is a Qt 6 widget library whose control Kinetel shows animated GIF
pictures from a file, stored bytes or an http(s) address.
.
This package holds the headers and the CMake package: find_package(moxKinetel)
and link moxKinetel::moxKinetel.")

set(CPACK_COMPONENT_KINETEL_DESIGNER_DEPENDS kinetel_runtime)
set(CPACK_DEBIAN_KINETEL_DESIGNER_PACKAGE_NAME moxkinetel-designer)
set(CPACK_DEBIAN_KINETEL_DESIGNER_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_KINETEL_DESIGNER_PACKAGE_HOMEPAGE "https://www.example.org/moxkinetel/")
set(CPACK_DEBIAN_KINETEL_DESIGNER_DESCRIPTION "animated GIF control for Qt 6 - Qt Designer plugin
moxKinetel is a Qt 6 widget library whose control Kinetel shows animated GIF
pictures from a file, stored bytes or an http(s) address.
.
This package lets Qt Designer place the control on a form.")

include(CPack)
