# tq_warnings(<target>): the project's warnings, errors when TQ_WERROR is on
# (as in CI).
function(tq_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra $<$<BOOL:${TQ_WERROR}>:-Werror>)
endfunction()

# tq_layer(<target> <folder> <linked>...): the library of src/<folder>.
# Its headers are reached as "<folder>/name.hpp" through
# a view folder that holds only that one area, so a layer sees its own
# headers and those of the layers it links, and nothing above it.
function(tq_layer target folder)
    file(GLOB sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp")
    if(NOT sources)
        # An area with no code yet still passes on the layers below it.
        add_library(${target} INTERFACE)
        target_link_libraries(${target} INTERFACE ${ARGN})
        return()
    endif()
    add_library(${target} STATIC ${sources})
    tq_layer_headers(${target} ${folder})
    target_link_libraries(${target} PUBLIC ${ARGN})
    tq_warnings(${target})
endfunction()

# tq_layer_headers(<target> <folder>): lets <target> and whatever links it
# include "<folder>/name.hpp" from src/<folder>.
function(tq_layer_headers target folder)
    set(view "${CMAKE_BINARY_DIR}/layers/${folder}")
    file(MAKE_DIRECTORY "${view}")
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/src/${folder}" "${view}/${folder}" SYMBOLIC)
    target_include_directories(${target} PUBLIC "${view}")
endfunction()
