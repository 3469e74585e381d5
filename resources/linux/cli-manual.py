#!/usr/bin/env python3
"""Writes the manual page of marovel-cli from the program's own --help texts.

usage: cli-manual.py MAROVEL-CLI VERSION OUTPUT

Every command that has no subcommands gets its help text verbatim, so the page cannot drift from
the program; the sections around them (exit status, environment, files, the race-morning timer)
are written here.
"""
import re
import subprocess
import sys

program, version, output = sys.argv[1:4]


def help_text(words):
    # argv[0] is the bare name, so the usage lines read as a user types them.
    run = subprocess.run(["marovel-cli", *words, "--help"], executable=program, capture_output=True,
                         text=True, check=True)
    return run.stdout


def subcommands(text):
    block = text.split("\nSubcommands:\n", 1)
    if len(block) < 2:
        return []
    return [m.group(1) for m in re.finditer(r"^  (\S+)\s", block[1], re.M)]


def leaves(words=()):
    text = help_text(list(words))
    subs = subcommands(text)
    if not subs and words:
        yield words, text
    for sub in subs:
        yield from leaves((*words, sub))


def roff(line):
    line = line.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + line if line.startswith((".", "'")) else line


def verbatim(text):
    return [".nf"] + [roff(l) for l in text.rstrip("\n").split("\n")] + [".fi"]


top = help_text([])
summary = top.split("\n", 1)[0].split(": ", 1)[-1]
top_options = top.split("\nOptions:\n", 1)[1].split("\nSubcommands:\n", 1)[0]

page = [
    f'.TH MAROVEL\\-CLI 1 "" "Marovel {version}" "User Commands"',
    ".SH NAME",
    f"marovel\\-cli \\- {roff(summary)}",
    ".SH SYNOPSIS",
    ".B marovel\\-cli",
    "[\\fB\\-\\-data\\-dir\\fR \\fIDIR\\fR] \\fICOMMAND\\fR [\\fIOPTIONS\\fR] [\\fIARGUMENTS\\fR]",
    ".SH DESCRIPTION",
    "The command line of Marovel runs the same core as the desktop program, without a window:",
    "it imports race-day archives, computes and shows the races, writes the export files, keeps",
    "the race-day history, downloads from the data service and does the race morning unattended.",
    "Messages are in Japanese; \\fB\\-\\-help\\fR works on every level.",
    ".SH OPTIONS",
    *verbatim(top_options),
    ".SH COMMANDS",
]
for words, text in leaves():
    page += [f".SS {roff(' '.join(words))}", *verbatim(text)]
page += [
    ".SH EXIT STATUS",
    "0 success, 1 failure (the message on standard error), 2 bad usage;",
    "\\fBmorning\\fR also 3: done with nothing new to buy.",
    ".SH ENVIRONMENT",
    ".TP",
    ".B MAROVEL_DATA_DIR",
    "The data folder when \\fB\\-\\-data\\-dir\\fR is not given; default \\fI~/.local/share/Marovel2\\fR.",
    ".TP",
    ".B MAROVEL_SERVICE_CONFIG",
    "The data service's deployment file.",
    ".SH FILES",
    ".TP",
    ".I ~/.config/Marovel.conf",
    "The desktop program's settings, which the commands read (modes, folders, the stored log\\-in).",
    ".TP",
    ".I ~/.config/marovel\\-morning.conf",
    "The options of the race\\-morning timer (below).",
    ".TP",
    ".I /usr/lib/marovel/",
    "The modules some commands load (archive import, map images, the day book).",
    ".SH RACE MORNING TIMER",
    "The package ships a systemd user service and timer that run \\fBmarovel\\-cli morning\\fR on",
    "Saturdays and Sundays at 7:30 (a morning missed while the computer was off runs when it comes",
    "back). The options come from \\fI~/.config/marovel\\-morning.conf\\fR, one line of the form",
    ".PP",
    ".nf",
    "MAROVEL_MORNING_OPTIONS=\\-\\-provider BIGLOBE \\-\\-max\\-yen 300 \\-\\-index /home/you/exports \\-\\-force",
    ".fi",
    ".PP",
    "with absolute paths, no quotes and no spaces inside a path; other variables of this page",
    "(\\fBMAROVEL_DATA_DIR\\fR, \\fBMAROVEL_SERVICE_CONFIG\\fR) may follow on lines of their own. A",
    "commented example is \\fI/usr/share/doc/marovel/examples/marovel\\-morning.conf\\fR. The log\\-in",
    "is the one the desktop program stored. Then:",
    ".PP",
    ".nf",
    "systemctl \\-\\-user enable \\-\\-now marovel\\-morning.timer",
    "loginctl enable\\-linger $USER                      # also when you are not logged in",
    "systemctl \\-\\-user list\\-timers marovel\\-morning.timer  # the next run",
    "journalctl \\-\\-user \\-u marovel\\-morning.service        # the output of the runs",
    ".fi",
    ".PP",
    "Exit status 3 (nothing new to buy) counts as success.",
    ".SH SEE ALSO",
    ".BR marovel (1),",
    ".BR systemd.timer (5)",
]
with open(output, "w", encoding="utf-8") as f:
    f.write("\n".join(page) + "\n")
