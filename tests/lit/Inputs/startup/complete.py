#!/usr/bin/env python3
"""Types a command line followed by Tab into a real interactive shell that
has loaded a talvo completion script, and prints what the shell shows.

usage: complete.py SHELL SCRIPT LINE

bash and zsh run on a pseudo-terminal with their completion systems
(bash-completion, compinit); fish answers through its own entry point,
`complete -C`. The output is the terminal text with control sequences
removed, one completion attempt per run.
"""
import os
import pty
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time

MARK = "__talvo_done__"


def strip_controls(text):
    text = re.sub(r"\x1b\[[0-9;?]*[ -/]*[@-~]", "", text)
    text = re.sub(r"\x1b[\]P][^\x07\x1b]*(\x07|\x1b\\)", "", text)
    text = re.sub(r"\x1b[=>()][0-9A-Za-z]?", "", text)
    return text.replace("\r", "")


def run_on_pty(argv, env, line, marker_cmd):
    pid, fd = pty.fork()
    if pid == 0:
        os.execvpe(argv[0], argv, env)
    out = b""

    def read_until(pred, limit):
        nonlocal out
        end = time.time() + limit
        while time.time() < end:
            ready, _, _ = select.select([fd], [], [], 0.1)
            if ready:
                try:
                    chunk = os.read(fd, 65536)
                except OSError:
                    return False
                if not chunk:
                    return False
                out += chunk
                if pred(out):
                    return True
        return False

    # Wait for the prompt, type the line and Tab twice (bash lists the
    # candidates on the second press when there are several).
    read_until(lambda b: b"READY>" in b, 20)
    start = len(out)
    os.write(fd, line.encode() + b"\t")
    time.sleep(0.5)
    os.write(fd, b"\t")
    time.sleep(0.5)
    # Clear the line and print the marker; the typed command spells it
    # differently, so only the output matches.
    os.write(fd, b"\x05\x15" + marker_cmd.encode() + b"\r")
    read_until(lambda b: MARK.encode() in b[start:], 20)
    os.write(fd, b"exit\r")
    read_until(lambda b: False, 0.3)
    try:
        os.kill(pid, 9)
    except OSError:
        pass
    os.waitpid(pid, 0)
    return strip_controls(out[start:].decode("utf-8", "replace"))


def main():
    shell, script, line = sys.argv[1], sys.argv[2], sys.argv[3]
    env = dict(os.environ)
    env["TERM"] = "dumb" if shell == "bash" else "xterm"
    env["COLUMNS"] = "200"
    tmp = tempfile.mkdtemp()
    try:
        if shell == "fish":
            env["HOME"] = tmp
            res = subprocess.run(
                ["fish", "--no-config", "-c",
                 "source %s; and complete -C %s" % (shlex_quote(script), shlex_quote(line))],
                env=env, capture_output=True, text=True, timeout=60)
            sys.stdout.write(res.stdout)
            sys.stderr.write(res.stderr)
            sys.exit(res.returncode)
        if shell == "bash":
            rc = os.path.join(tmp, "bashrc")
            with open(rc, "w") as f:
                f.write("source /usr/share/bash-completion/bash_completion\n")
                f.write("source %s\n" % shlex_quote(script))
                f.write("PS1='READY> '\nbind 'set bell-style none'\n")
                f.write("bind 'set show-all-if-ambiguous on'\n")
            argv = ["bash", "--noprofile", "--rcfile", rc, "-i"]
        else:
            fdir = os.path.join(tmp, "functions")
            os.mkdir(fdir)
            shutil.copy(script, os.path.join(fdir, "_talvo"))
            with open(os.path.join(tmp, ".zshrc"), "w") as f:
                f.write("fpath=(%s $fpath)\n" % shlex_quote(fdir))
                f.write("autoload -Uz compinit && compinit -u -d %s/zcompdump\n" % tmp)
                f.write("PS1='READY> '\nunsetopt beep\n")
            env["ZDOTDIR"] = tmp
            argv = ["zsh", "-i"]
        text = run_on_pty(argv, env, line, "echo " + MARK[:8] + "''" + MARK[8:])
        sys.stdout.write(text)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def shlex_quote(s):
    import shlex
    return shlex.quote(s)


if __name__ == "__main__":
    main()
