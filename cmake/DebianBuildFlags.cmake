# SPDX-FileCopyrightText: 2026 The Quorrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Release builds take Debian's compiler and linker flags from dpkg-buildflags,
# where it exists, with every hardening feature on: Debian 12's defaults give
# -z relro but not -z now. The sanitizer and fuzz builds keep their own flags.
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT QUORRIN_SANITIZE)
    find_program(QUORRIN_DPKG_BUILDFLAGS dpkg-buildflags)
    if(QUORRIN_DPKG_BUILDFLAGS)
        foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
            # Run in the source folder, so that the file-prefix map it adds
            # points there and not at wherever CMake was started.
            execute_process(
                COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                        ${QUORRIN_DPKG_BUILDFLAGS} --get ${kind}
                WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
            separate_arguments(debian_${kind} UNIX_COMMAND "${flags}")
        endforeach()
        # After Debian's map, so that it wins for the build folder even when
        # that lies inside the sources: no folder name reaches the binaries,
        # and builds in different folders give the same files.
        add_compile_options(${debian_CPPFLAGS} ${debian_CXXFLAGS} -ffile-prefix-map=${CMAKE_BINARY_DIR}=build)
        add_link_options(${debian_LDFLAGS})
        unset(flags)
        unset(debian_CPPFLAGS)
        unset(debian_CXXFLAGS)
        unset(debian_LDFLAGS)
    endif()
endif()
