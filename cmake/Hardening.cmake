# The hardening Debian builds its packages with (dpkg-buildflags with
# hardening=+all; position-independent executables are the compiler's
# default here): checked string and memory functions, stack guards on
# functions with arrays, and a read-only relocation table resolved at load time.
# Sanitizer and fuzzing builds bring their own instrumentation and turn it off.
option(EMBERLINE_HARDENING "Build with Debian's hardening flags" ON)
if(EMBERLINE_HARDENING)
    # A toolchain that already defines _FORTIFY_SOURCE would warn at a second definition.
    add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2 -fstack-protector-strong)
    add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
