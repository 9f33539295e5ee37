# SPDX-FileCopyrightText: 2026 The Quorrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# What the two checks on a new, minimal Debian 12 share (sourced by
# tools/check-clean-install.sh and tools/check-fresh-machine.sh): the
# machine's package sources, its apt cache shared with the new system, and
# a clean-up that never deletes through a mount.

# The package archive this machine uses: its enabled apt sources, into the
# array apt_sources.
apt_sources=()
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [[ -s $file ]] && apt_sources+=("$file")
done
unset file

# Packages come from this machine's apt cache when it has them, by hard links
# (copies across file systems): apt only adds whole files to it and never
# changes one; the ones downloaded in the new system are left there.
apt_cache=/var/cache/apt/archives
mkdir -p "$apt_cache"

# link_debs FROM TO: the shell command, for an mmdebstrap hook (run under sh
# on this machine, with the new system's root as $1), that links FROM's
# packages into TO.
link_debs() {
    echo "find $1 -maxdepth 1 -name '*.deb' -exec cp -al -n -t $2 {} + 2>/dev/null ||" \
        "find $1 -maxdepth 1 -name '*.deb' -exec cp -a -n -t $2 {} +"
}

# The hooks that fill the new system's apt cache from this machine's at the
# start and bring its new packages back at the end.
cache_in_hook="mkdir -p \"\$1$apt_cache\"; $(link_debs "$apt_cache" "\"\$1$apt_cache\"")"
cache_out_hook=$(link_debs "\"\$1$apt_cache\"" "$apt_cache")

# remove_new_system FOLDER: mmdebstrap unmounts what it mounted, unless it
# was stopped; never delete through a mount into this machine's /dev, /proc
# or /sys.
remove_new_system() {
    awk -v root="$1/" 'index($2, root) == 1 { print $2 }' /proc/self/mounts | sort -r |
        while read -r mount; do umount --lazy "$mount" || true; done
    rm -rf --one-file-system "$1"
}
