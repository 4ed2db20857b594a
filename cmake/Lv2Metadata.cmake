# cmake -DTTL=<dsp.ttl> -DEMAIL=<address> -P Lv2Mailbox.cmake
# Turns the maintainer's bare address in an LV2 metadata file into a mailto:
# IRI. Safe to run again on a file it already changed.
file(READ "${TTL}" ttl)
if(ttl MATCHES "foaf:mbox <mailto:")
    return()
endif()
set(bare "foaf:mbox <${EMAIL}>")
string(FIND "${ttl}" "${bare}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "${TTL} holds no \"${bare}\": JUCE writes the maintainer differently now")
endif()
string(REPLACE "${bare}" "foaf:mbox <mailto:${EMAIL}>" ttl "${ttl}")
file(WRITE "${TTL}" "${ttl}")
