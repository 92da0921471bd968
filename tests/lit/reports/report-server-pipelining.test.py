"""Sends pipelined requests and a burst of connections to the report server
on loopback (see report-server-pipelining.test). Argument: the test's work
directory with solver.f90."""
import os
import socket
import subprocess
import sys
import threading

sys.path.insert(0, os.path.join(os.path.dirname(__file__), '..', '..', 'tools'))
from served_report import ServedReport  # noqa: E402

work = sys.argv[1]
command = ['talvo', 'report', '--', 'gfortran', '-c', 'solver.f90']
BURST = 250


def request(port, close):
    return (b'GET / HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n%s\r\n' %
            (port, b'Connection: close\r\n' if close else b''))


def receive_all(s):
    data = b''
    while True:
        chunk = s.recv(65536)
        if not chunk:
            return data
        data += chunk


def statuses(data):
    """The status codes of the answers in data, in order."""
    codes = []
    while data:
        head, _, rest = data.partition(b'\r\n\r\n')
        lines = head.split(b'\r\n')
        codes.append(lines[0].split(b' ')[1].decode())
        length = 0
        for line in lines[1:]:
            name, _, value = line.partition(b':')
            if name.strip().lower() == b'content-length':
                length = int(value)
        data = rest[length:]
    return codes


def backlog(port):
    out = subprocess.run(['ss', '-Hltn', 'sport = :%d' % port],
                         capture_output=True, text=True).stdout.split()
    # State, Recv-Q, Send-Q (the backlog of a listening socket), ...
    return int(out[2]) if len(out) > 2 else 0


with ServedReport(command, cwd=work, tmpdir=os.path.join(work, 'tmp')) as served:
    port = served.port
    with socket.create_connection(('127.0.0.1', port), timeout=30) as s:
        s.sendall(request(port, False) + request(port, False) +
                  request(port, True))
        print('pipelined:', ' '.join(statuses(receive_all(s))))
    print('backlog of at least 256:', 'yes' if backlog(port) >= 256 else
          'no (%d)' % backlog(port))

    answered = []
    start = threading.Barrier(BURST)

    def client():
        try:
            start.wait(timeout=30)
            with socket.create_connection(('127.0.0.1', port), timeout=30) as s:
                s.sendall(request(port, True))
                if statuses(receive_all(s)) == ['200']:
                    answered.append(1)
        except (OSError, threading.BrokenBarrierError):
            pass

    clients = [threading.Thread(target=client) for _ in range(BURST)]
    for t in clients:
        t.start()
    for t in clients:
        t.join(timeout=60)
    print('burst: %d of %d answered' % (len(answered), BURST))
print('status: %d' % served.status)
