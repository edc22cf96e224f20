# Turns the text of `hitroom --help` into a section-6 man page (roff), so that the two never
# drift. Variables: version, date, summary, description (one paragraph each).
#
# The help text is read as sections: a line at the left margin ending its title with ":" starts
# one. "options" and "files" are lists of TERM, two or more spaces, then text, continued on
# lines indented further; a section with text after its colon is a paragraph; any other is
# shown as it is written (the synopsis, the script commands).

function esc(s) {
    gsub(/\\/, "\\e", s)
    gsub(/-/, "\\-", s)
    return s
}
function line_out(s) {
    if (s ~ /^[.']/)
        s = "\\&" s
    print s
}
function close_section() {
    if (mode == "literal")
        print ".fi"
    if (mode == "prose" && para != "")
        line_out(esc(para))
    mode = ""
    para = ""
}
# The description follows the first section, the synopsis.
function describe() {
    if (described)
        return
    described = 1
    print ".SH DESCRIPTION"
    line_out(esc(description))
}
function term_out(t,    n, words, i, out) {
    n = split(t, words, " ")
    out = "\\fB" esc(words[1]) "\\fR"
    for (i = 2; i <= n; i++)
        out = out " \\fI" esc(words[i]) "\\fR"
    print ".TP"
    print out
}

BEGIN {
    print ".\\\" Generated from the text of hitroom --help; edit that, not this."
    printf ".TH HITROOM 6 \"%s\" \"hitroom %s\" \"Games\"\n", date, version
    print ".SH NAME"
    print "hitroom \\- " esc(summary)
}

/^[^ ].*:/ {
    close_section()
    if (title != "")
        describe()
    title = $0
    sub(/:.*/, "", title)
    rest = $0
    sub(/^[^:]*:[ ]*/, "", rest)
    note = ""
    if (match(title, /\(.*\)/)) {
        note = substr(title, RSTART + 1, RLENGTH - 2)
        title = substr(title, 1, RSTART - 1)
        sub(/ +$/, "", title)
    }
    name = toupper(title)
    if (title == "usage")
        name = "SYNOPSIS"
    else if (title == "exit codes")
        name = "EXIT STATUS"
    print ".SH \"" name "\""
    if (note != "") {
        print ".PP"
        line_out(esc(toupper(substr(note, 1, 1)) substr(note, 2) "."))
    }
    if (title == "options" || title == "files")
        mode = "list"
    else if (rest != "") {
        mode = "prose"
        para = rest
    } else {
        mode = "literal"
        print ".nf"
    }
    next
}

/^[ \t]*$/ { next }

{
    if (mode == "list") {
        if (match($0, /^  [^ ]/) ) {
            entry = substr($0, 3)
            if (match(entry, /  +/)) {
                term_out(substr(entry, 1, RSTART - 1))
                line_out(esc(substr(entry, RSTART + RLENGTH)))
            } else {
                term_out(entry)
            }
        } else {
            text = $0
            sub(/^ +/, "", text)
            line_out(esc(text))
        }
    } else if (mode == "prose") {
        text = $0
        sub(/^ +/, "", text)
        para = para " " text
    } else {
        line_out(esc($0))
    }
}

END {
    close_section()
    describe()
}
