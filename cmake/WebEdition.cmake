# SPDX-FileCopyrightText: 2026 The Quorrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# What Debian's emscripten needs to build the web edition (the preset "web"),
# all here: it is run through a launcher that sets its environment, so that a
# plain `cmake --build` works too.

# Debian's emscripten finds acorn through NODE_PATH. Its prebuilt system
# libraries are used as they are (the cache is frozen); only the cache's lock
# and index live in the build folder, so the build writes nothing outside it.
set(system_cache /usr/share/emscripten/cache)
set(cache ${CMAKE_BINARY_DIR}/emscripten-cache)
file(MAKE_DIRECTORY ${cache})
file(CREATE_LINK ${system_cache}/sysroot ${cache}/sysroot SYMBOLIC)
file(COPY_FILE ${system_cache}/sysroot_install.stamp ${cache}/sysroot_install.stamp ONLY_IF_DIFFERENT)
set(launcher ${CMAKE_COMMAND} -E env EM_CACHE=${cache} NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
set(CMAKE_CXX_LINKER_LAUNCHER ${launcher})

# Exceptions on, or a failing line would lose the lines before it.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# calc/'s two libraries, header-only, from Debian's packages. Only their
# headers: all of /usr/include would bring glibc's headers in, which break
# under emscripten.
set(include_dir ${CMAKE_BINARY_DIR}/include)
file(MAKE_DIRECTORY ${include_dir})
file(CREATE_LINK /usr/include/fmt ${include_dir}/fmt SYMBOLIC)
file(CREATE_LINK /usr/include/fast_float ${include_dir}/fast_float SYMBOLIC)
add_library(fmt::fmt-header-only INTERFACE IMPORTED GLOBAL)
set_target_properties(fmt::fmt-header-only PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${include_dir}
                                                      INTERFACE_COMPILE_DEFINITIONS FMT_HEADER_ONLY=1)
add_library(FastFloat::fast_float INTERFACE IMPORTED GLOBAL)
set_target_properties(FastFloat::fast_float PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${include_dir})

unset(system_cache)
unset(cache)
unset(launcher)
unset(include_dir)
