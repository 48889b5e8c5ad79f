# SPDX-License-Identifier: GPL-3.0-or-later
# Turns the text of `mosaro-cli --help` into a man page. The text has a usage line, paragraphs
# of description, then sections under unindented headings ending in ":" whose entries start
# two columns in and continue further in. Variables: name, summary, version, copyright (the
# notice, its lines kept), and see_also as ".BR" takes it ("mosaro (1)").
function escape(text) {
    gsub(/\\/, "\\e", text)
    gsub(/-/, "\\-", text)
    return text
}
function line(text) {
    if (text ~ /^[.']/)
        text = "\\&" text
    print text
}
# Option names and exit codes in bold, what they take and file names in italics.
function term(text,    words, count, i, out, font) {
    count = split(text, words, " ")
    for (i = 1; i <= count; ++i) {
        font = (words[i] ~ /^-/ || section == "EXIT STATUS") ? "B" : "I"
        out = out (i > 1 ? " " : "") "\\f" font escape(words[i]) "\\fR"
    }
    return out
}
BEGIN {
    print ".TH " toupper(name) " 1 \"\" \"Mosaro " version "\" \"User Commands\""
    print ".SH NAME"
    print escape(name) " \\- " escape(summary)
}
NR == 1 && sub(/^Usage: [^ ]+ ?/, "") {
    print ".SH SYNOPSIS"
    print ".B " escape(name)
    line(escape($0))
    print ".SH DESCRIPTION"
    next
}
/^$/ { blank = 1; next }
blank && /^[^ ].*:$/ {
    section = toupper(substr($0, 1, length($0) - 1))
    print ".SH " section
    blank = 0
    next
}
/^  [^ ]/ && section != "" {
    entry = substr($0, 3)
    split(entry, parts, /  +/)
    print ".TP"
    print term(parts[1])
    rest = substr(entry, length(parts[1]) + 1)
    sub(/^ +/, "", rest)
    if (rest != "")
        line(escape(rest))
    blank = 0
    next
}
{
    if (blank && section == "" && printed)
        print ".PP"
    text = $0
    sub(/^ +/, "", text)
    line(escape(text))
    printed = 1
    blank = 0
}
END {
    if (copyright != "") {
        print ".SH COPYRIGHT"
        count = split(copyright, notice, "\n")
        for (i = 1; i <= count; ++i) {
            if (i > 1)
                print ".br"
            line(escape(notice[i]))
        }
    }
    if (see_also != "") {
        print ".SH SEE ALSO"
        print ".BR " escape(see_also)
    }
}
