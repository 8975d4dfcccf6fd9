#!/usr/bin/env python3
"""Writes the manual pages of orbalo and orbalo-cli and the bash completion of
orbalo-cli from the programs' own --help texts, so that they say what the
programs say:

    manual_pages.py --app ORBALO --cli ORBALO_CLI --version V --out DIR

orbalo-cli --help lists the commands (synopsis, summary, example), each
command's --help its options. The completion offers the commands, each one's
options, the values an option names ("--theme A|B|C", "--layout 0-6"), folders
for DIR, projects for FILE.orbalo and movies, projects and sound files for the
rest."""
import argparse
import concurrent.futures
import gzip
import os
import re
import subprocess
import sys


def help_text(*command):
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0", QT_QPA_PLATFORM="offscreen")
    run = subprocess.run(command, capture_output=True, text=True, env=env, timeout=300)
    if run.returncode != 0:
        sys.exit(f"{' '.join(command)} failed ({run.returncode}): {run.stderr}")
    return run.stdout


def parse_commands(text):
    """The commands of "orbalo-cli --help": (name, synopsis, summary, example)."""
    lines = text.split("\n")
    start = lines.index("Commands:") + 1
    commands = []
    i = start
    while i + 2 < len(lines) and lines[i].startswith("  ") and not lines[i].startswith("      "):
        synopsis = lines[i].strip()
        summary = lines[i + 1].strip()
        example = lines[i + 2].strip()
        if not example.startswith("Example: "):
            sys.exit(f"no example after the command line '{synopsis}'")
        commands.append((synopsis.split()[0], synopsis, summary, example[len("Example: "):]))
        i += 3
    if not commands:
        sys.exit("orbalo-cli --help lists no commands")
    return commands


def roff(text):
    """Plain text as roff: backslashes and minus signs escaped, no line taken for a request."""
    out = []
    for line in text.split("\n"):
        line = line.replace("\\", "\\e").replace("-", "\\-")
        if line.startswith((".", "'")):
            line = "\\&" + line
        out.append(line)
    return "\n".join(out)


def synopsis_lines(usage):
    """The "Usage:" lines of a --help text, each a call of its own."""
    return "\n".join(line.replace("Usage: ", "", 1).strip() for line in usage.split("\n"))


def verbatim(text):
    return ".nf\n" + roff(text.rstrip("\n")) + "\n.fi\n"


def header(name, version, summary):
    return (f'.TH {name.upper()} 1 "" "Orbalo {version}" "User Commands"\n'
            f".SH NAME\n{roff(name)} \\- {roff(summary)}\n")


def app_page(app_help, version):
    usage, _, rest = app_help.partition("\n\n")
    page = header("orbalo", version, "put action-camera movies side by side with slow motion, replays and GPS meters")
    page += ".SH SYNOPSIS\n" + verbatim(synopsis_lines(usage))
    page += ".SH DESCRIPTION\n" + verbatim(rest)
    page += ".SH SEE ALSO\n.BR orbalo\\-cli (1)\n"
    return page


def cli_page(cli_help, commands, command_help, version):
    page = header("orbalo-cli", version, "Orbalo's jobs without the window")
    usage = cli_help.split("\n\n")[0]
    page += ".SH SYNOPSIS\n" + verbatim(synopsis_lines(usage))
    page += (".SH DESCRIPTION\n"
             "Runs one of the jobs of the Orbalo window from the shell: exporting movies, reading their\n"
             "metadata and sound, aligning them by their sound and drawing the overlays.\n"
             "Each command prints its own help with \\fB\\-\\-help\\fR.\n")
    page += ".SH COMMANDS\n"
    for name, synopsis, summary, example in commands:
        page += f".SS {roff(name)}\n{roff(summary)}\n.PP\n" + verbatim(command_help[name])
        page += ".PP\nExample:\n.PP\n.RS\n" + verbatim(example) + ".RE\n"
    page += (".SH EXIT STATUS\n"
             "Every command exits with 0 when it did its job, 64 when its command line is wrong, 73 when\n"
             "an output file is there already (it is kept) and 130 when interrupted. The other statuses\n"
             "of a command are in its help above; most commands use 1 for a job that failed.\n")
    page += ".SH SEE ALSO\n.BR orbalo (1)\n"
    return page


OPTION = re.compile(r"(?<![\w-])(--[a-z][a-z0-9-]*)(?:[ =]([^\s\[\]]+))?")
RANGE = re.compile(r"^(\d+)-(\d+)$")


def is_placeholder(word):
    return word is not None and not word.startswith("-") and (
        "|" in word or any(c.isupper() or c.isdigit() for c in word))


def option_values(placeholder):
    """What the completion offers after an option: ('words', [...]), ('dirs',), ('files', pattern) or None."""
    if placeholder is None:
        return None
    if "|" in placeholder:
        # "SECONDS|all": the upper-case word stands for a value typed in.
        return ("words", [w for w in placeholder.split("|") if w and not (len(w) > 1 and w.isupper())])
    numbers = RANGE.match(placeholder)
    if numbers:
        return ("words", [str(n) for n in range(int(numbers.group(1)), int(numbers.group(2)) + 1)])
    if placeholder == "DIR":
        return ("dirs",)
    if placeholder.endswith(".orbalo"):
        return ("files", "orbalo")
    if placeholder in ("FILE", "LOG", "SOURCE", "MOVIE"):
        return ("files", "")
    return None


def positional_pattern(synopsis):
    words = [w for w in re.sub(r"\[[^\]]*\]", " ", synopsis).split()[1:] if not w.startswith("-")]
    words = [w for w in words if not is_placeholder_value_of_option(synopsis, w)]
    if words and all(w.rstrip(".") == "DIR" for w in words):
        return "dirs"
    kinds = set()
    for w in words:
        w = w.rstrip(".")
        if w in ("MOVIE", "SOURCE"):
            kinds.update(["mp4", "mov"])
        elif w == "FILE":
            kinds.update(["mp4", "mov", "wav"])
        elif "." in w:
            kinds.add(w.rsplit(".", 1)[1].lower())
    return "|".join(sorted(kinds))


def is_placeholder_value_of_option(synopsis, word):
    return re.search(r"--[a-z][a-z0-9-]* " + re.escape(word) + r"(\s|$)", synopsis) is not None


def command_options(text):
    options = {}
    for match in OPTION.finditer(text):
        name, word = match.group(1), match.group(2)
        value = word if is_placeholder(word) else None
        known = options.get(name)
        if known is None or (option_values(value) and not option_values(known)):
            options[name] = value
    options.setdefault("--help", None)
    return options


def completion(commands, command_help):
    names = " ".join(name for name, *_ in commands)
    out = ["# bash completion for orbalo-cli, made from its --help texts.", "",
           "_orbalo_cli()", "{",
           "    local cur prev words cword",
           "    _init_completion || return", "",
           "    if [[ $cword -eq 1 ]]; then",
           f"        COMPREPLY=($(compgen -W '{names} --help --version' -- \"$cur\"))",
           "        return",
           "    fi", "",
           "    case ${words[1]} in"]
    for name, synopsis, _, _ in commands:
        options = command_options(command_help[name] + "\n" + synopsis)
        out.append(f"    {name})")
        cases = {}
        for option, placeholder in sorted(options.items()):
            values = option_values(placeholder)
            if values is None and placeholder is not None:
                cases.setdefault("return", []).append(option)
            elif values is not None:
                if values[0] == "words":
                    action = f"COMPREPLY=($(compgen -W '{' '.join(values[1])}' -- \"$cur\")); return"
                elif values[0] == "dirs":
                    action = "_filedir -d; return"
                else:
                    action = (f"_filedir '{values[1]}'; return" if values[1] else "_filedir; return")
                cases.setdefault(action, []).append(option)
        if cases:
            out.append("        case $prev in")
            for action, opts in cases.items():
                out.append(f"            {'|'.join(opts)})")
                out.append(f"                {action}" if action != "return" else "                return")
                out.append("                ;;")
            out.append("        esac")
        out.append("        if [[ $cur == -* ]]; then")
        out.append(f"            COMPREPLY=($(compgen -W '{' '.join(sorted(options))}' -- \"$cur\"))")
        out.append("            return")
        out.append("        fi")
        pattern = positional_pattern(synopsis)
        if pattern == "dirs":
            out.append("        _filedir -d")
        elif pattern:
            out.append(f"        _filedir '{pattern}'")
        else:
            out.append("        _filedir")
        out.append("        ;;")
    out += ["    esac", "} &&", "    complete -F _orbalo_cli orbalo-cli", ""]
    return "\n".join(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--app", required=True)
    parser.add_argument("--cli", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    cli_help = help_text(args.cli, "--help")
    commands = parse_commands(cli_help)
    # All at once: a program built with the sanitizers takes a while to start.
    with concurrent.futures.ThreadPoolExecutor() as pool:
        app_help = pool.submit(help_text, args.app, "--help")
        command_help = dict(zip([name for name, *_ in commands],
                                pool.map(lambda name: help_text(args.cli, name, "--help"), [c[0] for c in commands])))
        app_help = app_help.result()
    os.makedirs(args.out, exist_ok=True)
    files = {
        "orbalo.1": app_page(app_help, args.version),
        "orbalo-cli.1": cli_page(cli_help, commands, command_help, args.version),
        "orbalo-cli.bash": completion(commands, command_help),
    }
    for name, text in files.items():
        path = os.path.join(args.out, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        if name.endswith(".1"):
            # Installed compressed, the same bytes from every build.
            with open(path + ".gz", "wb") as raw, gzip.GzipFile(fileobj=raw, mode="wb", mtime=0, filename="") as f:
                f.write(text.encode("utf-8"))


if __name__ == "__main__":
    main()
