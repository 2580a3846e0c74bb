#!/usr/bin/env python3
"""Man page and bash completion of viradadoz-cli, made from its own --help so
that they never lag behind the tool.

    cli_docs.py TOOL VERSION OUT.1 OUT.bash
"""
import re
import subprocess
import sys


def commands(tool):
    env = {"QT_QPA_PLATFORM": "offscreen", "VIRADADOZ_CONFIG": "/nonexistent-viradadoz-config"}
    text = subprocess.run([tool, "--help"], capture_output=True, text=True, env=env).stderr
    cmds = []
    for line in text.splitlines():
        if line.startswith("  ") and not line.startswith("      "):
            cmds.append([line.strip(), []])
        elif line.startswith("      ") and cmds:
            cmds[-1][1].append(line.strip())
    return cmds


def split_usage(usage):
    """Command name, the usage without explanation, the explanation in brackets."""
    name = usage.split()[0]
    m = re.search(r"\s{2,}\((.*)\)\s*$", usage)
    note = m.group(1) if m else ""
    body = usage[: m.start()] if m else usage
    return name, body.strip(), note


def subcommands(name, body):
    rest = body[len(name):]
    words = set()
    # "show|add|clear" and "show [..] | add BSNR [..] | clear": the words that start each alternative.
    for alt in re.split(r"\s\|\s", rest):
        first = alt.strip().split(" ")[0] if alt.strip() else ""
        for w in first.split("|"):
            if re.fullmatch(r"[a-z][a-z0-9-]*", w):
                words.add(w)
    return sorted(words)


def roff(text):
    return text.replace("\\", "\\e").replace("-", "\\-").replace("'", "\\(aq")


def man_page(cmds, version):
    out = [
        '.TH VIRADADOZ\\-CLI 1 "" "viradadoz %s" "User Commands"' % version,
        ".SH NAME",
        "viradadoz\\-cli \\- the fittings configurator Viradadoz from the command line",
        ".SH SYNOPSIS",
        ".B viradadoz\\-cli",
        "[\\fB\\-\\-config\\fR \\fIDIR\\fR] \\fICOMMAND\\fR [\\fIARGS\\fR] [\\fB\\-\\-json\\fR]",
        ".SH DESCRIPTION",
        "Runs the same services as the program \\fBviradadoz\\fR on the data set the alias configuration points at:",
        "set selection and expansion, order lists, prices, printing to PDF, spreadsheet export, customers,",
        "discounts, stored orders, master data, price lists, stock and the system commands.",
        ".PP",
        "With \\fB\\-\\-json\\fR every command prints one JSON document (UTF\\-8); the messages the program would",
        "show go to standard error and into its \\fBmessages\\fR array.",
        ".SH COMMANDS",
    ]
    for usage, more in cmds:
        name, body, note = split_usage(usage)
        out.append(".TP")
        out.append(".B " + roff(body))
        text = " ".join(([note] if note else []) + more)
        if text:
            out.append(roff(text))
    out += [
        ".SH OPTIONS",
        ".TP",
        ".BI \\-\\-config " + "DIR",
        "The configuration folder (aliases.cfg, delphi.ini); else \\fB$VIRADADOZ_CONFIG\\fR, else ~/.config/viradadoz.",
        ".TP",
        ".B \\-\\-json",
        "One JSON document on standard output.",
        ".SH EXIT STATUS",
        "0 on success, 1 when the operation was refused (the message says why), 2 on wrong usage.",
        ".SH ENVIRONMENT",
        ".TP",
        ".B VIRADADOZ_CONFIG",
        "The configuration folder when \\fB\\-\\-config\\fR is not given.",
        ".SH FILES",
        ".TP",
        ".I ~/.config/viradadoz/aliases.cfg",
        "The data set aliases \\fBdiploma\\fR, \\fBdata\\fR and \\fBpreis\\fR.",
        ".TP",
        ".I ~/.config/viradadoz/delphi.ini",
        "The per\\-user settings.",
        ".TP",
        ".I ~/.local/share/viradadoz/dovudivov",
        "The data set that \\fBinit\\fR without a folder creates.",
        ".SH SEE ALSO",
        ".BR viradadoz (1)",
    ]
    return "\n".join(out) + "\n"


def completion(cmds):
    names = []
    cases = []
    for usage, more in cmds:
        name, body, _ = split_usage(usage)
        names.append(name)
        subs = subcommands(name, body)
        flags = sorted(set(re.findall(r"--[a-z][a-z0-9-]*", body + " " + " ".join(more))) | {"--json"})
        cases.append('        %s) subs="%s"; flags="%s" ;;' % (name, " ".join(subs), " ".join(flags)))
    return """# bash completion for viradadoz-cli (made from its --help)
_viradadoz_cli() {
    local cur prev cmd i subs flags
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    cmd=""
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
        --config) ((i++)) ;;
        -*) ;;
        *) cmd=${COMP_WORDS[i]}; break ;;
        esac
    done
    case $prev in
    --config|--folder) COMPREPLY=($(compgen -d -- "$cur")); return ;;
    --pdf|--csv|--xlsx|--notes) COMPREPLY=($(compgen -f -- "$cur")); return ;;
    esac
    if [[ -z $cmd ]]; then
        COMPREPLY=($(compgen -W "%s --config --help" -- "$cur"))
        return
    fi
    subs=""; flags="--json"
    case $cmd in
%s
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$flags" -- "$cur"))
    elif ((i + 1 == COMP_CWORD)) && [[ -n $subs ]]; then
        COMPREPLY=($(compgen -W "$subs" -- "$cur"))
    else
        COMPREPLY=($(compgen -f -- "$cur"))
    fi
}
complete -o filenames -F _viradadoz_cli viradadoz-cli
""" % (" ".join(sorted(names)), "\n".join(cases))


def main():
    tool, version, man_out, bash_out = sys.argv[1:5]
    cmds = commands(tool)
    if not cmds:
        sys.exit("no commands in the --help of " + tool)
    with open(man_out, "w", encoding="utf-8") as f:
        f.write(man_page(cmds, version))
    with open(bash_out, "w", encoding="utf-8") as f:
        f.write(completion(cmds))


if __name__ == "__main__":
    main()
