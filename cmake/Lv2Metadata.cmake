# cmake -DBUNDLE=<bundle.lv2> -DURI=<plug-in URI> -DEMAIL=<address> -DUNITS=<id>:<unit>,... -P Lv2Metadata.cmake
# Completes and mends the LV2 metadata JUCE writes, so hosts read what they
# should and lv2_validate (the LV2 schemas' checker) finds no error:
#   - the maintainer's bare address becomes a mailto: IRI (lilv reads a bare
#     one as a file beside dsp.ttl),
#   - the parameters named in UNITS get an LV2 unit (units:db, units:pc, ...),
#     which JUCE never writes, so hosts' generic views show "dB" and "%",
#   - the plug-in is also typed as a doap:Project, the subject its
#     doap:maintainer and doap:release describe,
#   - parameters lose the lv2:portProperty JUCE gives discrete ones: a port
#     property belongs to ports (their scale points stay),
#   - the Program property JUCE's presets set is defined, with a label,
#   - the UI no longer lists ui:noUserResize as extension data (it is a
#     feature) nor opts:interface as a feature (it is extension data).
# Safe to run again on files it already changed.

# mend(<variable> <from> <to> <what>): <from> becomes <to> in the text held by
# <variable>; JUCE writing neither means it writes <what> differently now.
function(mend variable from to what)
    string(FIND "${${variable}}" "${to}" done)
    if(NOT done EQUAL -1)
        return()
    endif()
    string(FIND "${${variable}}" "${from}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${BUNDLE}: JUCE writes ${what} differently now")
    endif()
    string(REPLACE "${from}" "${to}" text "${${variable}}")
    set(${variable} "${text}" PARENT_SCOPE)
endfunction()

foreach(name dsp manifest ui)
    file(READ "${BUNDLE}/${name}.ttl" original_${name})
    set(${name} "${original_${name}}")
endforeach()

mend(dsp "foaf:mbox <${EMAIL}>" "foaf:mbox <mailto:${EMAIL}>" "the maintainer's address")

string(REPLACE "," ";" units "${UNITS}")
foreach(entry IN LISTS units)
    string(REPLACE ":" ";" entry "${entry}")
    list(GET entry 0 id)
    list(GET entry 1 unit)
    set(head "plug:${id}\n\ta lv2:Parameter ;\n")
    mend(dsp "${head}" "${head}\tunits:unit units:${unit} ;\n" "the parameter plug:${id}")
endforeach()

mend(dsp "<${URI}>\n\tui:ui <${URI}:UI> ;\n\ta lv2:Plugin ;\n"
    "<${URI}>\n\tui:ui <${URI}:UI> ;\n\ta lv2:Plugin , doap:Project ;\n" "the plug-in's type")

# A parameter's properties are indented once, a port's twice.
string(REGEX REPLACE "\n\tlv2:portProperty [^\n]*;\n" "\n" dsp "${dsp}")

# The property JUCE's presets (manifest.ttl) set to choose a program.
string(CONCAT program "plug:Program\n\ta rdf:Property ;\n\trdfs:label \"Program\" ;\n"
    "\trdfs:comment \"The index of the program a preset selects.\" ;\n\trdfs:range xsd:int .\n")
string(FIND "${manifest}" "<${URI}:Program>" presets)
string(FIND "${dsp}" "${program}" defined)
if(NOT presets EQUAL -1 AND defined EQUAL -1)
    string(APPEND dsp "\n${program}")
endif()

mend(ui "\t\topts:interface ,\n\t\tui:noUserResize ,\n\t\tui:resize ;\n" "\t\topts:interface ,\n\t\tui:resize ;\n"
    "the UI's extension data")
mend(ui "\t\tui:resize ,\n\t\topts:interface ,\n\t\topts:options ;\n" "\t\tui:resize ,\n\t\topts:options ;\n"
    "the UI's optional features")

foreach(name dsp manifest ui)
    if(NOT "${${name}}" STREQUAL "${original_${name}}")
        file(WRITE "${BUNDLE}/${name}.ttl" "${${name}}")
    endif()
endforeach()
