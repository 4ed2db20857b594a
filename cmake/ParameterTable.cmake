# emberline_parameter_lv2_units(<header> <out-var>)
# The LV2 units of the parameter table (plugin/ParameterTable.h) as
# "id:unit,..." for cmake/Lv2Metadata.cmake. Each row of the table is one line
# opening with { "id", whose last field is the LV2 unit ("" for none). The
# configuration stops on a row it cannot read, so the table and the LV2
# description cannot drift apart; editing the header configures again.
function(emberline_parameter_lv2_units header out_var)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${header}")
    file(STRINGS "${header}" rows REGEX "^[ ]*\\{ \"")
    if(NOT rows)
        message(FATAL_ERROR "${header} holds no parameter rows")
    endif()
    set(units "")
    foreach(row IN LISTS rows)
        if(NOT row MATCHES "^[ ]*\\{ \"([A-Za-z0-9]+)\",.*,[ ]+\"([a-z]*)\" \\},?$")
            message(FATAL_ERROR "${header}: a parameter row that does not read as one:\n${row}")
        endif()
        if(NOT CMAKE_MATCH_2 STREQUAL "")
            list(APPEND units "${CMAKE_MATCH_1}:${CMAKE_MATCH_2}")
        endif()
    endforeach()
    list(JOIN units "," units)
    set(${out_var} "${units}" PARENT_SCOPE)
endfunction()
