# Installs the quick-test page's third-party scripts from the npm registry,
# exactly the versions of the committed lock file, into the build tree:
#   cmake -DNPM=<npm> -DSOURCE=<folder with package.json> -DBINARY=<folder> -P npminstall.cmake
file(MAKE_DIRECTORY ${BINARY})
configure_file(${SOURCE}/package.json ${BINARY}/package.json COPYONLY)
configure_file(${SOURCE}/package-lock.json ${BINARY}/package-lock.json COPYONLY)
execute_process(COMMAND ${NPM} ci --ignore-scripts --no-audit --no-fund --loglevel=error
    WORKING_DIRECTORY ${BINARY}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
foreach(file node_modules/jquery/dist/jquery.js node_modules/echarts/dist/echarts.min.js)
    if(NOT EXISTS ${BINARY}/${file})
        set(result "missing ${file}")
    endif()
endforeach()
if(NOT result EQUAL 0)
    message(FATAL_ERROR
        "The quick-test page needs jquery 1.11.1 and echarts 3.6.2 from the npm registry, "
        "and they could not be installed (${result}). Check the network and the npm registry "
        "setting, then build again.\n${output}")
endif()
file(TOUCH ${BINARY}/npm.stamp)
