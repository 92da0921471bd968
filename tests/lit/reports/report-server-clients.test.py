"""Holds the report server busy with slow and idle clients on loopback, then
asks it for the report (see report-server-clients.test). Argument: the
test's work directory with solver.f90."""
import os
import socket
import sys
import threading

sys.path.insert(0, os.path.join(os.path.dirname(__file__), '..', '..', 'tools'))
from served_report import ServedReport  # noqa: E402

work = sys.argv[1]
command = ['talvo', 'report', '--', 'gfortran', '-c', 'solver.f90']


def exchange(port, raw):
    """The status and body of the answer to raw bytes sent at once."""
    with socket.create_connection(('127.0.0.1', port), timeout=30) as s:
        s.sendall(raw)
        data = b''
        while True:
            chunk = s.recv(65536)
            if not chunk:
                break
            data += chunk
    head, _, body = data.partition(b'\r\n\r\n')
    return (int(head.split(b' ')[1]) if head else 0), body


def drip(port, stop):
    """A client that sends its request line one byte at a time, forever."""
    try:
        with socket.create_connection(('127.0.0.1', port), timeout=30) as s:
            for byte in b'GET /' + b'a' * 100000:
                if stop.wait(0.2):
                    return
                s.sendall(bytes([byte]))
    except OSError:
        pass


with ServedReport(command, cwd=work, tmpdir=os.path.join(work, 'tmp')) as served:
    port = served.port
    stop = threading.Event()
    drippers = [threading.Thread(target=drip, args=(port, stop)) for _ in range(16)]
    for t in drippers:
        t.start()
    idle = [socket.create_connection(('127.0.0.1', port), timeout=30)
            for _ in range(300)]
    host = b'Host: 127.0.0.1:%d\r\n' % port
    status, body = exchange(port, b'GET / HTTP/1.1\r\n' + host +
                            b'Connection: close\r\n\r\n')
    print('while dripping and idle:', status,
          'Talvo Report' if b'<title>Talvo Report</title>' in body else body[:80])
    status, _ = exchange(port, b'GET / HTTP/1.1\r\n' + host + host +
                         b'Connection: close\r\n\r\n')
    print('two Host headers:', status)
    status, _ = exchange(port, b'GET / HTTP/1.1\r\n' + host +
                         b'Host: evil.example\r\nConnection: close\r\n\r\n')
    print('Host header then another:', status)
    # The interrupt comes while the slow clients are still connected.
    served_stop = stop
print('status: %d' % served.status)
served_stop.set()
for t in drippers:
    t.join()
for s in idle:
    s.close()
