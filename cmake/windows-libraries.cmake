# Run at install time: installs beside the program the DLLs that the program
# and its plugins import, and theirs in turn, from the folders given. CMake
# reads a PE file's imports in lower case and then looks for them as such,
# which misses Qt6Core.dll on a case-sensitive file system: each name is
# found here in any case.
#   ANKETA_BINARIES  the program and its plugins, as installed
#   ANKETA_FOLDERS   where the libraries are (Qt's bin, MinGW's runtime)
#   ANKETA_OBJDUMP   MinGW's objdump
# objdump speaks the locale's language; CMake reads its English.
set(ENV{LC_ALL} C)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND ${ANKETA_OBJDUMP})

set(available)
foreach(folder IN LISTS ANKETA_FOLDERS)
    file(GLOB libraries ${folder}/*.dll)
    list(APPEND available ${libraries})
endforeach()

set(scan ${ANKETA_BINARIES})
set(installed)
while(scan)
    file(GET_RUNTIME_DEPENDENCIES MODULES ${scan}
         RESOLVED_DEPENDENCIES_VAR resolved UNRESOLVED_DEPENDENCIES_VAR names
         PRE_INCLUDE_REGEXES "^qt6" "^libgcc_s_" "^libstdc\\+\\+-" "^libwinpthread-"
         PRE_EXCLUDE_REGEXES ".*")
    set(scan)
    foreach(name IN LISTS names resolved)
        get_filename_component(name ${name} NAME)
        foreach(library IN LISTS available)
            get_filename_component(candidate ${library} NAME)
            string(TOLOWER "${candidate}" lower)
            string(TOLOWER "${name}" wanted)
            list(FIND installed ${library} known)
            if(lower STREQUAL wanted AND known EQUAL -1)
                list(APPEND installed ${library})
                list(APPEND scan ${library})
            endif()
        endforeach()
    endforeach()
endwhile()
file(INSTALL ${installed} DESTINATION ${CMAKE_INSTALL_PREFIX})
