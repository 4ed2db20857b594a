# cmake -DTTL=<dsp.ttl> -DEMAIL=<address> -DUNITS=<id>:<unit>,... -P Lv2Metadata.cmake
# Completes the LV2 metadata JUCE writes:
#   - the maintainer's bare address becomes a mailto: IRI (lilv reads a bare
#     one as a file beside dsp.ttl),
#   - the parameters named in UNITS get an LV2 unit (units:db, units:pc, ...),
#     which JUCE never writes, so hosts' generic views show "dB" and "%".
# Safe to run again on a file it already changed.
file(READ "${TTL}" original)
set(ttl "${original}")

if(NOT ttl MATCHES "foaf:mbox <mailto:")
    set(bare "foaf:mbox <${EMAIL}>")
    string(FIND "${ttl}" "${bare}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${TTL} holds no \"${bare}\": JUCE writes the maintainer differently now")
    endif()
    string(REPLACE "${bare}" "foaf:mbox <mailto:${EMAIL}>" ttl "${ttl}")
endif()

string(REPLACE "," ";" units "${UNITS}")
foreach(entry IN LISTS units)
    string(REPLACE ":" ";" entry "${entry}")
    list(GET entry 0 id)
    list(GET entry 1 unit)
    set(head "plug:${id}\n\ta lv2:Parameter ;\n")
    set(line "\tunits:unit units:${unit} ;\n")
    string(FIND "${ttl}" "${head}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${TTL} describes no parameter plug:${id}: JUCE writes parameters differently now")
    endif()
    string(FIND "${ttl}" "${head}${line}" done)
    if(done EQUAL -1)
        string(REPLACE "${head}" "${head}${line}" ttl "${ttl}")
    endif()
endforeach()

if(NOT ttl STREQUAL original)
    file(WRITE "${TTL}" "${ttl}")
endif()
