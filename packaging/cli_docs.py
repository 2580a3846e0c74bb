#!/usr/bin/env python3
"""Man page and bash completion of viradadoz-cli, made from its own --help so
that they never lag behind the tool.

    cli_docs.py TOOL VERSION OUT.1 OUT.bash
"""
import re
import subprocess
import sys


def run_help(tool, *words):
    env = {"QT_QPA_PLATFORM": "offscreen", "VIRADADOZ_CONFIG": "/nonexistent-viradadoz-config"}
    return subprocess.run([tool, *words, "--help"], capture_output=True, text=True, env=env, check=True).stdout


def sections(text):
    """The help text's sections ("commands:", "options:", ...) and their lines."""
    out = {}
    name = ""
    for line in text.splitlines():
        if line and not line.startswith(" "):
            name = line
            out.setdefault(name, [])
        elif line.strip():
            out.setdefault(name, []).append(line)
    return out


def options(lines):
    """[("--name VALUE", "help")] of the option lines of a help text."""
    out = []
    for line in lines:
        m = re.match(r"\s+((?:-\w, )?--[\w-]+(?: [^ ]+(?: [A-Z]+)*)?)(?:\s{2,}(.*))?$", line)
        if m:
            out.append((m.group(1), m.group(2) or ""))
    return out


def commands(tool):
    """[(name, [usage forms], [more lines], [options], [kinds])] in the order of the tool's --help."""
    cmds = []
    for line in sections(run_help(tool)).get("commands:", []):
        if line.startswith("      ") and cmds:
            cmds[-1][2].append(line.strip())
            continue
        usage = line.strip()
        name = usage.split()[0]
        if cmds and cmds[-1][0] == name:
            cmds[-1][1].append(usage)  # another form of the same command
        else:
            cmds.append((name, [usage], [], [], []))
    for name, _, _, opts, kinds in cmds:
        help_text = sections(run_help(tool, name))
        opts += options(help_text.get("options:", []))
        for line in help_text.get("kinds:", []):
            # "print order|partial|modules [--type N]|..." or one kind per line
            words = line.strip().split(" ", 1)
            body = words[1] if words[0] == name and len(words) > 1 else line.strip()
            for alt in re.split(r"\|(?![^\[]*\])", body):
                first = alt.strip().split(" ")[0]
                if re.fullmatch(r"[a-z][a-z0-9-]*", first) and first not in kinds:
                    kinds.append(first)
    return cmds


def global_options(tool):
    return options(sections(run_help(tool)).get("options of every command:", []))


def split_usage(usage):
    """The usage without explanation, the explanation in brackets."""
    m = re.search(r"\s{2,}\((.*)\)\s*$", usage)
    note = m.group(1) if m else ""
    body = usage[: m.start()] if m else usage
    return body.strip(), note


def subcommands(name, forms, kinds):
    words = list(kinds)
    # "show|add|clear" and "show [..] | add BSNR [..] | clear": the words that start each alternative.
    for form in forms:
        body, _ = split_usage(form)
        for alt in re.split(r"\s\|\s", body[len(name):]):
            first = alt.strip().split(" ")[0] if alt.strip() else ""
            for w in first.split("|"):
                if re.fullmatch(r"[a-z][a-z0-9-]*", w) and w not in words:
                    words.append(w)
    return words


def roff(text):
    return text.replace("\\", "\\e").replace("-", "\\-").replace("'", "\\(aq")


def man_page(cmds, globals_, version):
    out = [
        '.TH VIRADADOZ\\-CLI 1 "" "viradadoz %s" "User Commands"' % version,
        ".SH NAME",
        "viradadoz\\-cli \\- the fittings configurator Viradadoz from the command line",
        ".SH SYNOPSIS",
        ".B viradadoz\\-cli",
        "[\\fB\\-\\-config\\fR \\fIDIR\\fR] \\fICOMMAND\\fR [\\fIARGS\\fR] [\\fB\\-\\-json\\fR]",
        ".br",
        ".B viradadoz\\-cli",
        "[\\fICOMMAND\\fR] \\fB\\-\\-help\\fR",
        ".SH DESCRIPTION",
        "Runs the same services as the program \\fBviradadoz\\fR on the data set the alias configuration points at:",
        "set selection and expansion, order lists, prices, printing to PDF, spreadsheet export, customers,",
        "discounts, stored orders, master data, price lists, stock and the system commands.",
        ".PP",
        "With \\fB\\-\\-json\\fR every command prints one JSON document (UTF\\-8); the messages the program would",
        "show go to standard error and into its \\fBmessages\\fR array. Long work shows its progress on standard",
        "error when that is a terminal.",
        ".SH COMMANDS",
    ]
    for name, forms, more, opts, kinds in cmds:
        notes = []
        out.append(".TP")
        for i, form in enumerate(forms):
            body, note = split_usage(form)
            if i:
                out.append(".br")
            out.append(".B " + roff(body))
            if note:
                notes.append(note)
        text = " ".join(notes + more)
        if text:
            out.append(roff(text))
        if kinds:
            out.append(".br")
            out.append("Kinds: " + roff(", ".join(kinds)) + ".")
        for opt, help_ in opts:
            out += [".RS", ".TP", ".B " + roff(opt), roff(help_) if help_ else "", ".RE"]
    out.append(".SH OPTIONS")
    out.append("Every command takes these:")
    for opt, help_ in globals_:
        out += [".TP", ".B " + roff(opt), roff(help_)]
    out += [
        ".SH EXIT STATUS",
        "0 on success, 1 when the operation was refused (the message says why), 2 on wrong usage (the message",
        "names the wrong option or value).",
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
    return "\n".join(line for line in out if line != "") + "\n"


def completion(cmds, globals_):
    names = []
    cases = []
    def flag(option):
        return re.search(r"--[\w-]+", option).group(0)

    global_flags = [flag(o) for o, _ in globals_]
    for name, forms, more, opts, kinds in cmds:
        names.append(name)
        subs = subcommands(name, forms, kinds)
        flags = [flag(o) for o, _ in opts] + global_flags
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
    --pdf|--csv|--xlsx|--notes|--source) COMPREPLY=($(compgen -f -- "$cur")); return ;;
    esac
    if [[ -z $cmd ]]; then
        COMPREPLY=($(compgen -W "%s --config --help --version" -- "$cur"))
        return
    fi
    subs=""; flags=""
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
    globals_ = global_options(tool)
    with open(man_out, "w", encoding="utf-8") as f:
        f.write(man_page(cmds, globals_, version))
    with open(bash_out, "w", encoding="utf-8") as f:
        f.write(completion(cmds, globals_))


if __name__ == "__main__":
    main()
