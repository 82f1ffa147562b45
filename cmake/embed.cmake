# tq_embed(<target> <symbol> <file>): links the file's bytes into <target> as
# the read-only symbols <symbol>_begin and <symbol>_end (see core/embedded.hpp).
function(tq_embed target symbol file)
    set(assembly "${CMAKE_BINARY_DIR}/embedded/${symbol}.S")
    file(WRITE "${assembly}.in"
        "    .section .rodata\n"
        "    .balign 16\n"
        "    .global ${symbol}_begin\n"
        "${symbol}_begin:\n"
        "    .incbin \"${file}\"\n"
        "    .global ${symbol}_end\n"
        "${symbol}_end:\n"
        "    .section .note.GNU-stack,\"\",@progbits\n")
    configure_file("${assembly}.in" "${assembly}" COPYONLY)
    set_source_files_properties("${assembly}" PROPERTIES OBJECT_DEPENDS "${file}")
    target_sources(${target} PRIVATE "${assembly}")
endfunction()

# tq_require_asset(<file>): stops the configure step when a file the build
# compiles in from the source tree is missing, instead of failing later.
function(tq_require_asset file)
    if(NOT EXISTS "${file}")
        message(FATAL_ERROR "required asset ${file} is missing")
    endif()
endfunction()
