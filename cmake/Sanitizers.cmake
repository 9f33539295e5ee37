# SPDX-FileCopyrightText: 2026 The Quorrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# QUORRIN_SANITIZE builds everything with AddressSanitizer (leaks included)
# and UndefinedBehaviorSanitizer. Any report ends the process with a failure,
# so a test that triggers one fails. Works with clang and gcc.
option(QUORRIN_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

set(QUORRIN_SANITIZER_ENVIRONMENT "")
if(QUORRIN_SANITIZE)
    set(sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=all)
    add_compile_options(${sanitize_flags} -fno-omit-frame-pointer)
    add_link_options(${sanitize_flags})

    # Handed to every test through CTest (see tests/CMakeLists.txt). Leak
    # suppressions are for system libraries only; each entry says why.
    set(QUORRIN_SANITIZER_ENVIRONMENT
        "ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
        "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan-suppressions.txt:print_suppressions=0"
        "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
    )
    unset(sanitize_flags)
endif()
