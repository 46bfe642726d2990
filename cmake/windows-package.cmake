# The Windows programs in one folder, as they are installed: anketa.exe and
# the collector's anketa-collect.exe and anketa-collect-window.exe, with the
# Qt and MinGW libraries they load beside them, the plugins they need in
# their subfolders, Qt's Russian texts in translations\; and the NSIS
# installer that `cpack -G NSIS` makes of that folder, the collector a
# component of its own.

# The libraries are those the program and its plugins import, found by the
# build in Qt's folder and the compiler's; Windows' own stay out (the names
# are matched in lower case).
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                OUTPUT_VARIABLE runtime_library OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libwinpthread-1.dll
                OUTPUT_VARIABLE thread_library OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(runtime_dir ${runtime_library} DIRECTORY)
get_filename_component(thread_dir ${thread_library} DIRECTORY)
get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(qt_bin_dir ${qt_core_dll} DIRECTORY)

install(TARGETS anketa anketa-collect anketa-collect-window RUNTIME DESTINATION .)
# The windows platform and the style of Windows' own controls.
install(IMPORTED_RUNTIME_ARTIFACTS Qt6::QWindowsIntegrationPlugin LIBRARY DESTINATION platforms)
install(IMPORTED_RUNTIME_ARTIFACTS Qt6::QWindowsVistaStylePlugin LIBRARY DESTINATION styles)
install(CODE "
    set(ANKETA_BINARIES \"\${CMAKE_INSTALL_PREFIX}/anketa.exe\"
        \"\${CMAKE_INSTALL_PREFIX}/anketa-collect.exe\"
        \"\${CMAKE_INSTALL_PREFIX}/anketa-collect-window.exe\"
        \"\${CMAKE_INSTALL_PREFIX}/platforms/$<TARGET_FILE_NAME:Qt6::QWindowsIntegrationPlugin>\"
        \"\${CMAKE_INSTALL_PREFIX}/styles/$<TARGET_FILE_NAME:Qt6::QWindowsVistaStylePlugin>\")
    set(ANKETA_FOLDERS ${qt_bin_dir} ${runtime_dir} ${thread_dir})
    set(ANKETA_OBJDUMP ${CMAKE_OBJDUMP})
    include(${CMAKE_CURRENT_LIST_DIR}/windows-libraries.cmake)
")
# Every library without its symbols: Debian ships MinGW's with them
# (libstdc++ 24 MB, 2 MB without), and Qt's release build keeps its own.
install(CODE "
    file(GLOB_RECURSE libraries \"\${CMAKE_INSTALL_PREFIX}/*.dll\")
    execute_process(COMMAND ${CMAKE_STRIP} --strip-unneeded \${libraries} COMMAND_ERROR_IS_FATAL ANY)
")
# Qt's Russian texts for its standard controls, from the host's translations
# (they are the same on every platform); found beside the program.
find_file(qt_russian_texts qtbase_ru.qm PATHS /usr/share/qt6/translations NO_CMAKE_FIND_ROOT_PATH
          REQUIRED)
install(FILES ${qt_russian_texts} DESTINATION translations)

# The installer, from the project's own NSIS script (windows/NSIS.template.in):
# the Start-menu entry, the results folder, the uninstaller and the entry of
# the list of installed programs are made there.
set(CPACK_GENERATOR NSIS)
set(CPACK_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/windows)
# The values below reach the NSIS script as they are written here.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_FILE_NAME anketa-${PROJECT_VERSION}-setup)
set(CPACK_PACKAGE_VENDOR "${ANKETA_PUBLISHER}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY anketa)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY anketa)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_DISPLAY_NAME "${ANKETA_PRODUCT_NAME}")
set(CPACK_NSIS_PACKAGE_NAME "${ANKETA_PRODUCT_NAME}")
set(CPACK_NSIS_MUI_ICON "${ANKETA_ICON}")
# 64-bit and Unicode: only 64-bit Windows is built for, and the texts are Russian.
set(CPACK_NSIS_EXECUTABLE_PRE_ARGUMENTS "-INPUTCHARSET UTF8 \"-XTarget amd64-unicode\"")
