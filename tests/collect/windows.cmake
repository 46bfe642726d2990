# The collector's tests of Windows' own, under Wine (wine-session.sh, with
# wine-run.sh as CTest's emulator).

# Qt's Russian texts beside the test of the command line, as the installer
# puts them beside the program.
find_file(collect_qt_russian_texts qtbase_ru.qm PATHS /usr/share/qt6/translations
          NO_CMAKE_FIND_ROOT_PATH REQUIRED)
add_custom_command(TARGET tst_collect_commandline POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${collect_qt_russian_texts}
            $<TARGET_FILE_DIR:tst_collect_commandline>/translations/qtbase_ru.qm)

# Another program's hold of a file, without sharing.
add_executable(collect_holdfile holdfile.cpp)
target_link_libraries(collect_holdfile PRIVATE shell32)

# Names, long paths, a held file, a share gone, a read-only and a full disk.
add_executable(tst_collect_windows tst_collect_windows.cpp)
target_link_libraries(tst_collect_windows PRIVATE anketa_collect Qt6::Test)
add_dependencies(tst_collect_windows collect_holdfile)
add_test(NAME tst_collect_windows COMMAND tst_collect_windows)
set_tests_properties(tst_collect_windows PROPERTIES TIMEOUT 180)

# The share that goes away, given by collect_lost_share.sh.
add_test(NAME collect_lost_share
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/collect_lost_share.sh
                 $<TARGET_FILE:tst_collect_windows>)
set_tests_properties(collect_lost_share PROPERTIES TIMEOUT 180)

# The Windows build's outputs against the Linux build's (ANKETA_LINUX_BUILD,
# which scripts/test-windows.sh gives and builds).
set(ANKETA_LINUX_BUILD "" CACHE PATH "The Linux build whose collector the Windows one is compared with")
if(ANKETA_LINUX_BUILD)
    add_test(NAME collect_windows_outputs
             COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/collect_windows_outputs.sh
                     $<TARGET_FILE:anketa-collect> ${ANKETA_LINUX_BUILD})
    set_tests_properties(collect_windows_outputs PROPERTIES TIMEOUT 300)
endif()
