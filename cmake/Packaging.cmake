# What a plant installs: the module in a private library folder, the programs, their manual pages, the
# desktop entry and example settings; `cpack -G DEB` in the build folder makes the Debian package.
# Test programs, benchmarks and fuzz targets are never installed.
include(GNUInstallDirs)

set(MIRVO_PACKAGE_NAME mirvo-classificacao-final)
# The multiarch folder even outside /usr, so the host finds the module at the same place under any prefix.
if(CMAKE_LIBRARY_ARCHITECTURE)
    set(MIRVO_INSTALL_MODULEDIR lib/${CMAKE_LIBRARY_ARCHITECTURE}/mirvo)
else()
    set(MIRVO_INSTALL_MODULEDIR lib/mirvo)
endif()
set(MIRVO_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/${MIRVO_PACKAGE_NAME})

# The host looks for the module relative to its own folder, so an unpacked package works where it lies.
file(RELATIVE_PATH _module_from_bin /root/${CMAKE_INSTALL_BINDIR} /root/${MIRVO_INSTALL_MODULEDIR})
foreach(_target mirvo-host test_apps)
    if(TARGET ${_target})
        set_property(TARGET ${_target} APPEND PROPERTY COMPILE_DEFINITIONS
                     MIRVO_INSTALLED_MODULE_DIR="${_module_from_bin}")
    endif()
endforeach()

install(TARGETS mirvo_classificacao_final LIBRARY DESTINATION ${MIRVO_INSTALL_MODULEDIR})
install(TARGETS mirvo-host mirvo-demo mirvo-db mirvo-etiqueta RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The loopback stand-ins of the web APIs, named for what they are once outside the build tree.
install(PROGRAMS $<TARGET_FILE:fake-services> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME mirvo-servicos-demo)
# A renamed program is not a target for install's strip: strip it the same way.
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/mirvo-servicos-demo\")
endif()")
install(FILES packaging/mirvo-classificacao-final.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(DIRECTORY packaging/examples/ DESTINATION ${MIRVO_INSTALL_DOCDIR}/examples)
install(FILES README.md docs/screenshots/TF_ClassificacaoFinal_AposGravar.png DESTINATION ${MIRVO_INSTALL_DOCDIR})

# Manual pages from each program's --help (help2man, installed by scripts/setup.sh).
find_program(HELP2MAN_PROGRAM help2man)
if(HELP2MAN_PROGRAM)
    set(_man_pages)
    set(_man_dir ${CMAKE_BINARY_DIR}/man)
    # target:installed name; packaging/man/NAME.h2m holds the page's name line and extra sections.
    foreach(_entry fake-services:mirvo-servicos-demo mirvo-host:mirvo-host mirvo-demo:mirvo-demo
                   mirvo-db:mirvo-db mirvo-etiqueta:mirvo-etiqueta)
        string(REPLACE ":" ";" _entry "${_entry}")
        list(GET _entry 0 _target)
        list(GET _entry 1 _name)
        set(_include ${CMAKE_SOURCE_DIR}/packaging/man/${_name}.h2m)
        # The page is made from a link under the installed name, so the usage lines show that name.
        add_custom_command(
            OUTPUT ${_man_dir}/${_name}.1
            COMMAND ${CMAKE_COMMAND} -E make_directory ${_man_dir}/bin
            COMMAND ${CMAKE_COMMAND} -E create_symlink $<TARGET_FILE:${_target}> ${_man_dir}/bin/${_name}
            COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
                    ${HELP2MAN_PROGRAM} --no-info --locale=C.UTF-8 --version-string=${PROJECT_VERSION}
                    --include=${_include} --output=${_man_dir}/${_name}.1 ${_man_dir}/bin/${_name}
            DEPENDS ${_target} ${_include}
            COMMENT "Manual page of ${_name}"
            VERBATIM)
        list(APPEND _man_pages ${_man_dir}/${_name}.1)
    endforeach()
    add_custom_target(mirvo-man ALL DEPENDS ${_man_pages})
    install(FILES ${_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
    message(STATUS "help2man not found: the programs' manual pages are not made (scripts/setup.sh installs it)")
endif()

set(CPACK_PACKAGE_NAME ${MIRVO_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "Mirvo")
set(CPACK_PACKAGE_CONTACT "Mirvo <suporte@mirvo.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Classificação Final: estação de classificação final de carcaças")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "O módulo da estação de classificação final da suíte, o host que o inicia, a ferramenta do banco "
       "da planta, a planta de demonstração, as APIs web de demonstração e o desenho de etiquetas ZPL.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them: Qt's database drivers of the two engines.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-psql")
# aplay plays the station's sound; fonts for the labels drawn by mirvo-etiqueta and the preview.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "alsa-utils, fonts-dejavu-core")
set(CPACK_GENERATOR DEB)
include(CPack)

if(MIRVO_BUILD_TESTS)
    add_test(NAME package.deb
             COMMAND ${CMAKE_SOURCE_DIR}/packaging/test-package.sh ${CMAKE_CPACK_COMMAND} ${CMAKE_BINARY_DIR})
    set_tests_properties(package.deb PROPERTIES LABELS package TIMEOUT 120)
endif()
