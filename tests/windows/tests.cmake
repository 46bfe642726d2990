# The Windows build's tests run under Wine (wine-session.sh, with wine-run.sh
# as CTest's emulator), the code page 1251 of a Russian workstation as test.sh
# sets it, each test program as on Linux. Starting a process costs more under
# Wine: the crash test kills its saving process 30 times, not 150.
set_tests_properties(tst_save_crash PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ANKETA_SAVE_KILLS=30")
set_tests_properties(tst_resultfile PROPERTIES ENVIRONMENT "ANKETA_CODE_PAGE=1251")

# Workstations whose ANSI code page is not Russian: a Western one (1252) and
# a Japanese one (932, not single-byte). Each writes Windows-1251; the
# Western one is also taken through a whole respondent, and its setup screen
# says that the system is not set up for Russian. A run that falls back to
# another code page fails instead of skipping.
foreach(workstation IN ITEMS "western;C;1252" "double_byte;ja_JP.UTF-8;932")
    list(GET workstation 0 name)
    list(GET workstation 1 locale)
    list(GET workstation 2 code_page)
    add_test(NAME resultfile_${name}_code_page
             COMMAND tst_resultfile exactBytes charactersOutsideTheCodePage
                                    savedFileIsCompleteAndAlone)
    set_tests_properties(resultfile_${name}_code_page PROPERTIES TIMEOUT 60
        ENVIRONMENT "LC_ALL=${locale};ANKETA_CODE_PAGE=${code_page}")
endforeach()
add_test(NAME setupscreen_western_code_page
         COMMAND tst_setupscreen "codePageWarning:Western workstation")
add_test(NAME respondent_western_code_page COMMAND tst_respondent)
set_tests_properties(setupscreen_western_code_page respondent_western_code_page PROPERTIES
    TIMEOUT 60 ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C" FAIL_REGULAR_EXPRESSION "SKIP")

# The windows on the system's own screens under Wine (screens.sh).
add_test(NAME windowplacement_system_screens
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/screens.sh $<TARGET_FILE:tst_windowplacement>)
set_tests_properties(windowplacement_system_screens PROPERTIES TIMEOUT 180)

# The installer under Wine (installer.sh).
add_test(NAME installer COMMAND ${CMAKE_CURRENT_LIST_DIR}/installer.sh ${CMAKE_BINARY_DIR}
                                $<TARGET_FILE:anketa_probe>)
set_tests_properties(installer PROPERTIES TIMEOUT 240)

# The collector's libraries for Windows (scripts/build-windows-collector-libs.sh),
# static, found through their pkg-config files (scripts/test-windows.sh): archives
# made on the Linux side read under Wine, and what the libraries write there
# read back on the Linux side.
find_package(PkgConfig REQUIRED)
pkg_check_modules(WINDOWS_COLLECTOR_LIBS REQUIRED IMPORTED_TARGET libarchive sqlite3 xlsxwriter)
find_library(WINDOWS_READSTAT readstat REQUIRED)
find_path(WINDOWS_READSTAT_INCLUDE readstat.h REQUIRED)
add_executable(tst_collect_libraries ${CMAKE_CURRENT_LIST_DIR}/../collect/tst_collect_libraries.cpp)
target_include_directories(tst_collect_libraries PRIVATE ${WINDOWS_READSTAT_INCLUDE})
# ReadStat's SPSS writer compresses with zlib, which the others bring after it.
target_link_libraries(tst_collect_libraries PRIVATE Qt6::Test ${WINDOWS_READSTAT}
                      PkgConfig::WINDOWS_COLLECTOR_LIBS)
add_test(NAME collect_libraries
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/../collect/collect_libraries.sh
                 $<TARGET_FILE:tst_collect_libraries>)
set_tests_properties(collect_libraries PROPERTIES TIMEOUT 180)
