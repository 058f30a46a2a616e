# The shared library's dynamic symbol table defines the fifteen C exports,
# the functions of the C++ interface (include/glyphline/*.hpp) and nothing
# else of its own: no internal function of the library, no template code of
# the C++ runtime.
cmake_policy(VERSION 3.25)
set(expected AddContc BuildEqPtListc BuildEqPtListv GetSegLen InitContc LineInters
    RotateNode SortPolys chkint doBezier getang getang1 initbez sphGetbrg sphGetpt
    # C++: one name per function (overloads of a name share an entry)
    glyphline::AddContc glyphline::BuildEqPtListc glyphline::BuildEqPtListv glyphline::GetSegLen
    glyphline::InitContc glyphline::LineInters glyphline::RotateNode glyphline::SortPolys
    glyphline::allChains glyphline::bendPoints glyphline::courseDegrees glyphline::destinationDegrees glyphline::doBezier glyphline::equalPoints
    glyphline::getang glyphline::getang1 glyphline::smoothInPieces glyphline::sphGetbrg
    glyphline::sphGetpt glyphline::validPieceOptions)
execute_process(COMMAND ${NM} -D -C --defined-only ${LIB} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "nm failed on ${LIB}")
endif()
string(REGEX MATCHALL "[0-9a-fA-F]+ [TDBRVWiu] [^\n]+" defs "${out}")
set(found "")
foreach(d IN LISTS defs)
    string(REGEX REPLACE "^[0-9a-fA-F]+ [A-Za-z] " "" sym "${d}")
    # A C++ function: its qualified name, without the parameter list.
    string(REGEX REPLACE "\\(.*$" "" sym "${sym}")
    string(REGEX REPLACE "@.*$" "" sym "${sym}")
    list(APPEND found "${sym}")
endforeach()
list(REMOVE_DUPLICATES found)
list(SORT found)
list(SORT expected)
if(NOT found STREQUAL expected)
    message(FATAL_ERROR "exported symbols differ from the API:\n  found:    ${found}\n  expected: ${expected}")
endif()
list(LENGTH found n)
message(STATUS "${n} names exported, as expected")
