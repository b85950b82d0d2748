# Fails, naming each place, when a C++ source of the tree differs from what
# clang-format makes of it: cmake -DCLANG_FORMAT=... -DSOURCE_DIR=... -P checkformat.cmake
set(folders activities app bench calendar classroom core devserver platform resources service signin snapwell
            tests updater video)
set(sources)
foreach(folder IN LISTS folders)
    file(GLOB_RECURSE found LIST_DIRECTORIES false "${SOURCE_DIR}/${folder}/*.cpp" "${SOURCE_DIR}/${folder}/*.h")
    list(FILTER found EXCLUDE REGEX "/node_modules/")
    list(APPEND sources ${found})
endforeach()
list(LENGTH sources count)
if(count LESS 100)
    message(FATAL_ERROR "Only ${count} sources found under ${SOURCE_DIR}; is it the project's root?")
endif()

execute_process(COMMAND ${CLANG_FORMAT} --style=file --dry-run --Werror ${sources}
                WORKING_DIRECTORY ${SOURCE_DIR}
                RESULT_VARIABLE result
                ERROR_VARIABLE report)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "These places differ from .clang-format's style; "
                        "clang-format -i <file> puts them right:\n${report}")
endif()
message(STATUS "${count} sources keep the style.")
