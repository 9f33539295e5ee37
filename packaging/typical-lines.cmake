# SPDX-FileCopyrightText: 2026 The Quorrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes to OUT the five lines of the row "typical" (100 mm at 41×) of the
# shared table of inputs TABLE (web/tests/shared-table.json), one a line, as
# quorrin-calc 100 41 prints them; for the package checks, which compare the
# installed quorrin-calc with them.
# Usage: cmake -DTABLE=web/tests/shared-table.json -DOUT=FILE -P packaging/typical-lines.cmake
file(READ "${TABLE}" table)
string(JSON rows LENGTH "${table}")
math(EXPR last "${rows} - 1")
set(lines "")
foreach(row RANGE ${last})
    string(JSON name GET "${table}" ${row} name)
    if(name STREQUAL "typical")
        string(JSON count LENGTH "${table}" ${row} expected)
        math(EXPR last_line "${count} - 1")
        foreach(index RANGE ${last_line})
            string(JSON line GET "${table}" ${row} expected ${index})
            string(APPEND lines "${line}\n")
        endforeach()
    endif()
endforeach()
if(lines STREQUAL "")
    message(FATAL_ERROR "${TABLE} has no row named typical with its expected lines")
endif()
file(WRITE "${OUT}" "${lines}")
