"""Runs `talvo report` with its HTTP server for a test and stops it.

    with ServedReport(['talvo', 'report', '--', 'gfortran', '-c', 'a.f90'],
                      cwd=work, tmpdir=tmp) as served:
        served.url        # "http://127.0.0.1:PORT/"
        served.directory  # the report directory it serves
    served.status         # the exit status after the interrupts
"""
import os
import re
import signal
import subprocess
import threading

OPEN = re.compile(r'Open (http://([0-9.]+):(\d+)/) on your browser')
LOCATED = re.compile(r'It is located at (.*)$')


class ServedReport:
    def __init__(self, command, cwd, tmpdir=None, interrupts=1, timeout=120):
        self.command = command
        self.cwd = cwd
        self.tmpdir = tmpdir
        self.interrupts = interrupts
        self.timeout = timeout
        self.output = []
        self.url = self.host = self.port = self.directory = None
        self.status = None

    def __enter__(self):
        env = dict(os.environ)
        if self.tmpdir:
            env['TMPDIR'] = self.tmpdir
        self.process = subprocess.Popen(
            self.command, cwd=self.cwd, env=env, stdout=subprocess.PIPE,
            stderr=subprocess.STDOUT, text=True)
        timer = threading.Timer(self.timeout, self.process.kill)
        timer.start()
        try:
            for line in self.process.stdout:
                self.output.append(line)
                located = LOCATED.search(line)
                if located:
                    path = located.group(1).strip()
                    self.directory = os.path.join(self.cwd, path)
                opened = OPEN.search(line)
                if opened:
                    self.url, self.host = opened.group(1), opened.group(2)
                    self.port = int(opened.group(3))
                    break
        finally:
            timer.cancel()
        if not self.url:
            self.process.wait()
            raise RuntimeError('no server started:\n' + ''.join(self.output))
        return self

    def __exit__(self, *exc):
        for _ in range(self.interrupts):
            self.process.send_signal(signal.SIGINT)
        rest, _ = self.process.communicate(timeout=self.timeout)
        self.output.append(rest)
        self.status = self.process.returncode
        return False

    def text(self):
        return ''.join(self.output)
