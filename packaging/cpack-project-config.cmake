# SPDX-FileCopyrightText: 2026 The Quorrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Read by cpack before it builds a package. CPack dates the package's files by
# SOURCE_DATE_EPOCH when it is set; here it is the time of the last commit, so
# that every build of one commit gives the same package. An epoch already in
# the environment wins; outside a git checkout (a release tarball) it is the
# date of the changelog's latest entry, as Debian's own packages take it.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process(
        COMMAND git -C "${CPACK_QUORRIN_SOURCE_DIR}" log -1 --format=%ct
        OUTPUT_VARIABLE quorrin_epoch OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE quorrin_git_result ERROR_QUIET)
    if(NOT quorrin_git_result EQUAL 0 OR NOT quorrin_epoch MATCHES "^[0-9]+$")
        execute_process(
            COMMAND dpkg-parsechangelog -l "${CPACK_QUORRIN_SOURCE_DIR}/packaging/changelog" -STimestamp
            OUTPUT_VARIABLE quorrin_epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
    if(quorrin_epoch MATCHES "^[0-9]+$")
        set(ENV{SOURCE_DATE_EPOCH} "${quorrin_epoch}")
    endif()
endif()
