# Builds each probe of the collector's stages: each must fail to compile,
# and for the header it includes, not for another reason. The compiler's
# messages in English, whatever the locale of the run.
foreach(probe IN LISTS PROBES)
    string(REPLACE "=" ";" parts "${probe}")
    list(GET parts 0 target)
    list(GET parts 1 header)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env LC_ALL=C
                            "${CMAKE_COMMAND}" --build "${BUILD}" --target "${target}"
                    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    string(REPLACE "." "\\." pattern "${header}")
    if(status EQUAL 0)
        message(SEND_ERROR "${target}: ${header} compiles in a stage that does not link the stage that holds it")
    elseif(NOT output MATCHES "${pattern}'?:? (No such file|file not found)")
        message(SEND_ERROR "${target} failed otherwise:\n${output}")
    endif()
endforeach()
