# cmake -DSOURCE=<name>.<section>.txt -DOUTPUT=<file> -DVERSION=<v> -P man_page.cmake
#
# Turns a manual page's short text source into man(7) roff. The source:
# a line in capitals is a section heading; an empty line starts a new
# paragraph; a line followed by lines indented by two spaces is a term
# (an option, a path) and those lines are its description; every other
# line is running text.
cmake_minimum_required(VERSION 3.25)

# Roff's special characters: backslashes, hyphens that must stay ASCII
# hyphen-minus when copied, and a dot or quote that would open a request.
function(man_escape text out)
    string(REPLACE "\\" "\\e" text "${text}")
    string(REPLACE "-" "\\-" text "${text}")
    if(text MATCHES "^[.']")
        set(text "\\&${text}")
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

get_filename_component(source_name "${SOURCE}" NAME)
if(NOT source_name MATCHES "^(.+)\\.([1-8])\\.txt$")
    message(FATAL_ERROR "man_page: ${SOURCE} is not named <name>.<section>.txt")
endif()
set(name "${CMAKE_MATCH_1}")
set(section "${CMAKE_MATCH_2}")
string(TOUPPER "${name}" title)

# One list element per line, empty ones included. Semicolons and brackets
# would cut or join list elements, so they travel as control characters.
string(ASCII 1 semicolon)
string(ASCII 2 opening)
string(ASCII 3 closing)
file(READ "${SOURCE}" whole)
string(REPLACE ";" "${semicolon}" whole "${whole}")
string(REPLACE "[" "${opening}" whole "${whole}")
string(REPLACE "]" "${closing}" whole "${whole}")
string(REPLACE "\n" ";" lines "${whole}")

set(roff ".TH \"${title}\" \"${section}\" \"\" \"${name} ${VERSION}\" \"User Commands\"\n")
list(LENGTH lines count)
set(after_heading TRUE)
math(EXPR last "${count} - 1")
foreach(index RANGE 0 ${last})
    list(GET lines ${index} line)
    set(next "")
    math(EXPR following "${index} + 1")
    if(following LESS count)
        list(GET lines ${following} next)
    endif()
    if(line STREQUAL "")
        if(NOT after_heading AND NOT next STREQUAL "" AND NOT next MATCHES "^[A-Z][A-Z ]*$")
            string(APPEND roff ".PP\n")
        endif()
    elseif(line MATCHES "^[A-Z][A-Z ]*$")
        string(APPEND roff ".SH \"${line}\"\n")
        set(after_heading TRUE)
        continue()
    elseif(line MATCHES "^  (.*)$")
        man_escape("${CMAKE_MATCH_1}" text)
        string(APPEND roff "${text}\n")
    elseif(next MATCHES "^  ")
        man_escape("${line}" text)
        string(APPEND roff ".TP\n.B ${text}\n")
    else()
        man_escape("${line}" text)
        string(APPEND roff "${text}\n")
    endif()
    set(after_heading FALSE)
endforeach()
string(REPLACE "${semicolon}" ";" roff "${roff}")
string(REPLACE "${opening}" "[" roff "${roff}")
string(REPLACE "${closing}" "]" roff "${roff}")
file(WRITE "${OUTPUT}" "${roff}")
