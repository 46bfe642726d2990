# What Windows reads from a program's own file: its icon, its version
# information in Russian and its manifest, compiled by MinGW's windres. Each
# executable of the Windows build gets them by one call:
#   anketa_windows_resources(TARGET DESCRIPTION "what the program is")
# The product's name and publisher are the installer's too
# (windows-package.cmake).
enable_language(RC)

set(ANKETA_PRODUCT_NAME "Анкетирование 2014/2015")
set(ANKETA_PUBLISHER "Разработчики программы анкетирования")

# The icon drawn from the program's SVG at the sizes Windows shows, the
# largest kept as PNG (as Windows reads it), the others as bitmaps.
set(ANKETA_ICON ${CMAKE_BINARY_DIR}/anketa.ico)
set(icon_svg ${PROJECT_SOURCE_DIR}/app/anketa.svg)
set(icon_commands)
set(icon_pictures)
foreach(size IN ITEMS 16 20 24 32 40 48 64 256)
    set(picture ${CMAKE_BINARY_DIR}/anketa-icon/${size}.png)
    list(APPEND icon_commands COMMAND rsvg-convert -w ${size} -h ${size} -o ${picture} ${icon_svg})
    if(size EQUAL 256)
        list(APPEND icon_pictures --raw=${picture})
    else()
        list(APPEND icon_pictures ${picture})
    endif()
endforeach()
add_custom_command(OUTPUT ${ANKETA_ICON}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/anketa-icon
    ${icon_commands}
    COMMAND icotool --create --output=${ANKETA_ICON} ${icon_pictures}
    DEPENDS ${icon_svg}
    COMMENT "Drawing the program's icon"
    VERBATIM)
add_custom_target(anketa_icon DEPENDS ${ANKETA_ICON})

function(anketa_windows_resources target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "DESCRIPTION" "")
    set(ANKETA_PROGRAM ${target})
    set(ANKETA_DESCRIPTION "${arg_DESCRIPTION}")
    # Windows' four-part version from the project's.
    set(ANKETA_VERSION_PARTS ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},0,0)
    set(ANKETA_VERSION_DOTTED ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0)
    set(ANKETA_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
    set(resources ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
    configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/windows/program.manifest.in ${ANKETA_MANIFEST}
                   @ONLY)
    configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/windows/program.rc.in ${resources} @ONLY)
    target_sources(${target} PRIVATE ${resources})
    set_source_files_properties(${resources} PROPERTIES
        OBJECT_DEPENDS "${ANKETA_ICON};${ANKETA_MANIFEST}")
    add_dependencies(${target} anketa_icon)
endfunction()
