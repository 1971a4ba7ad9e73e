#!/bin/sh
# Horalux Desktop @VERSION@ installer: a self-extracting archive. It installs the files it carries
# into the installation folder: the folder given as its only argument, or else the one the
# installation's settings name ("path" in Horalux/settings.ini of the first folder of
# $XDG_CONFIG_DIRS that holds it, default /etc/xdg). The folder must exist and be writable by the
# user who runs it. Each run adds a line to install.log in that folder; when the release carries
# HoraluxDesktop, the new program is started afterwards.
set -eu

version='@VERSION@'
marker='__HORALUX_PAYLOAD_BELOW__'

fail() {
    echo "Horalux Desktop installer: $*" >&2
    exit 1
}

# The "path" value of the [Horalux] key of a settings file: a quoted text with C-style escapes
# (\\ \" \n \r \t \xHH) or a bare text; the last one wins, as in the program.
read_path_setting() {
    awk '
    function hexval(c) { return index("0123456789abcdef", tolower(c)) - 1 }
    function decode(s,    out, i, c, n) {
        out = ""
        for (i = 2; i <= length(s); i++) {
            c = substr(s, i, 1)
            if (c == "\"") return out
            if (c != "\\") { out = out c; continue }
            c = substr(s, ++i, 1)
            if (c == "n") out = out "\n"
            else if (c == "r") out = out "\r"
            else if (c == "t") out = out "\t"
            else if (c == "x") {
                n = hexval(substr(s, i + 1, 1)) * 16 + hexval(substr(s, i + 2, 1))
                out = out sprintf("%c", n); i += 2
            } else out = out c
        }
        return out
    }
    { sub(/\r$/, ""); sub(/^[ \t]+/, ""); sub(/[ \t]+$/, "") }
    /^\[/ { inkey = ($0 ~ /^\[[ \t]*Horalux[ \t]*\]$/); next }
    inkey && /^path[ \t]*=/ {
        v = $0; sub(/^path[ \t]*=[ \t]*/, "", v)
        value = (substr(v, 1, 1) == "\"") ? decode(v) : v
    }
    END { printf "%s", value }
    ' "$1"
}

installation_folder() {
    dirs=${XDG_CONFIG_DIRS:-/etc/xdg}
    old_ifs=$IFS
    IFS=:
    for dir in $dirs; do
        case "$dir" in /*) ;; *) continue ;; esac
        if [ -f "$dir/Horalux/settings.ini" ]; then
            IFS=$old_ifs
            read_path_setting "$dir/Horalux/settings.ini"
            return
        fi
    done
    IFS=$old_ifs
}

if [ $# -gt 1 ]; then
    fail "usage: $0 [installation folder]"
fi
target=${1:-}
if [ -z "$target" ]; then
    target=$(installation_folder)
fi
[ -n "$target" ] || fail "no installation folder is recorded; give one as the argument"
[ -d "$target" ] || fail "the installation folder $target does not exist"
[ -w "$target" ] || fail "the installation folder $target is not writable for $(id -un)"

line=$(awk -v m="$marker" '$0 == m { print NR + 1; exit }' "$0")
[ -n "$line" ] || fail "the installer is damaged (no archive)"
tail -n +"$line" "$0" | tar -xzf - -C "$target" --no-same-owner ||
    fail "the files could not be written to $target"
echo "$(date '+%Y-%m-%d %H:%M:%S') installed Horalux Desktop $version" >>"$target/install.log"
echo "Horalux Desktop $version is installed in $target."

if tail -n +"$line" "$0" | tar -tzf - | grep -qx 'HoraluxDesktop'; then
    (cd "$target" && nohup ./HoraluxDesktop >/dev/null 2>&1 &)
fi
exit 0
