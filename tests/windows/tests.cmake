# The Windows build's tests run under Wine (wine-session.sh, with wine-run.sh
# as CTest's emulator), the code page 1251 of a Russian workstation as test.sh
# sets it, each test program as on Linux. Starting a process costs more under
# Wine: the crash test kills its saving process 30 times, not 150.
set_tests_properties(tst_save_crash PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ANKETA_SAVE_KILLS=30")
set_tests_properties(tst_resultfile PROPERTIES ENVIRONMENT "ANKETA_CODE_PAGE=1251")

# The result file of a Western workstation (code page 1252), and of one whose
# code page is not single-byte (Japanese, 932), which writes Windows-1251.
add_test(NAME resultfile_western_code_page COMMAND tst_resultfile westernCodePage)
set_tests_properties(resultfile_western_code_page PROPERTIES TIMEOUT 60
    ENVIRONMENT "LC_ALL=C;ANKETA_CODE_PAGE=1252" FAIL_REGULAR_EXPRESSION "SKIP")
add_test(NAME resultfile_double_byte_code_page
         COMMAND tst_resultfile exactBytes charactersOutsideTheCodePage)
set_tests_properties(resultfile_double_byte_code_page PROPERTIES TIMEOUT 60
    ENVIRONMENT "LC_ALL=ja_JP.UTF-8;ANKETA_CODE_PAGE=932")

# The installer: installed under Wine, the installed program answering a
# respondent into the results folder, uninstalled with the file kept.
add_test(NAME installer COMMAND ${CMAKE_CURRENT_LIST_DIR}/installer.sh ${CMAKE_BINARY_DIR}
                                $<TARGET_FILE:anketa_probe>)
set_tests_properties(installer PROPERTIES TIMEOUT 180)
