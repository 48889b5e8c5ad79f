# SPDX-License-Identifier: GPL-3.0-or-later
# awk -v package=<name> -v maintainer='<Name <address>>' -f changelog-to-debian.awk CHANGELOG.md
# Writes the Debian changelog of every released version in CHANGELOG.md (Keep a Changelog form),
# newest first as there: each "## [VERSION] - YYYY-MM-DD" becomes an entry, each "### Kind" a
# bullet and each list item a dash under it, rewrapped to 79 columns. "## [Unreleased]" and the
# text before the first release are left out.
BEGIN {
    width = 79
    split("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec", months, " ")
    split("Sun Mon Tue Wed Thu Fri Sat", weekdays, " ")
    split("0 3 2 5 0 3 5 1 4 6 2 4", monthOffsets, " ")
}

# Markdown's marks mean nothing in a plain-text changelog.
function plain(text) {
    gsub(/\*\*|`/, "", text)
    while (match(text, /\[[^]]*\]\([^)]*\)/)) {
        link = substr(text, RSTART, RLENGTH)
        sub(/\]\(.*/, "", link)
        text = substr(text, 1, RSTART - 1) substr(link, 2) substr(text, RSTART + RLENGTH)
    }
    return text
}

# Prints text in lines of at most `width` columns: the first after `lead`, the others after as
# many spaces.
function wrapped(lead, text,    indent, words, count, line, i) {
    indent = sprintf("%" length(lead) "s", "")
    count = split(plain(text), words, /[ \t]+/)
    line = lead
    for (i = 1; i <= count; ++i) {
        if (words[i] == "")
            continue
        if (line != lead && line != indent && length(line) + 1 + length(words[i]) > width) {
            print line
            line = indent
        }
        line = (line == lead || line == indent) ? line words[i] : line " " words[i]
    }
    if (line != lead && line != indent)
        print line
}

function flushItem() {
    if (item != "")
        wrapped("    - ", item)
    item = ""
}

function finishRelease() {
    flushItem()
    if (released)
        printf "\n -- %s  %s\n", maintainer, rfc2822(date)
    released = 0
}

# "2026-12-16" as "Wed, 16 Dec 2026 00:00:00 +0000" (the weekday by Sakamoto's method).
function rfc2822(day,    parts, y, m, d, w) {
    split(day, parts, "-")
    y = parts[1] + 0; m = parts[2] + 0; d = parts[3] + 0
    w = y - (m < 3)
    w = (w + int(w / 4) - int(w / 100) + int(w / 400) + monthOffsets[m] + d) % 7
    return sprintf("%s, %02d %s %04d 00:00:00 +0000", weekdays[w + 1], d, months[m], y)
}

/^## / {
    finishRelease()
    if (match($0, /^## \[[^]]+\] - [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]/)) {
        version = $0
        sub(/^## \[/, "", version)
        sub(/\].*/, "", version)
        date = substr($0, RLENGTH - 9, 10)
        if (entries++)
            print ""
        printf "%s (%s) unstable; urgency=medium\n", package, version
        released = 1
    }
    next
}
!released { next }
/^### / {
    flushItem()
    kind = $0
    sub(/^### +/, "", kind)
    printf "\n  * %s:\n", kind
    next
}
/^- / { flushItem(); item = substr($0, 3); next }
/^[ \t]*$/ { flushItem(); next }
/^[ \t]+/ { item = item " " $0; next }
{ flushItem(); wrapped("  ", $0) }
END {
    finishRelease()
    if (!entries) {
        print "CHANGELOG.md holds no released version" > "/dev/stderr"
        exit 1
    }
}
