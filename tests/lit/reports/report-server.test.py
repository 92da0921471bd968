"""Probes the HTTP server of `talvo report` from outside (see
report-server.test). Argument: the test's work directory with solver.f90."""
import os
import socket
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), '..', '..', 'tools'))
from served_report import ServedReport  # noqa: E402

work = sys.argv[1]
tmp = os.path.join(work, 'tmp')
command = ['talvo', 'report', '--', 'gfortran', '-c', 'solver.f90']


def request(port, target, method='GET', host=None, version='HTTP/1.1'):
    """The status and body of one raw request, sent exactly as written."""
    lines = ['%s %s %s' % (method, target, version)]
    if host is not False:
        lines.append('Host: %s' % (host or '127.0.0.1:%d' % port))
    lines += ['Connection: close', '', '']
    with socket.create_connection(('127.0.0.1', port), timeout=10) as s:
        s.sendall('\r\n'.join(lines).encode('latin-1'))
        data = b''
        while True:
            chunk = s.recv(65536)
            if not chunk:
                break
            data += chunk
    head, _, body = data.partition(b'\r\n\r\n')
    status = int(head.split(b' ')[1]) if head else 0
    return status, body


def listening_addresses(port):
    """The local addresses of the listening TCP sockets on port."""
    found = []
    for table in ('/proc/net/tcp', '/proc/net/tcp6'):
        with open(table) as f:
            for line in f.readlines()[1:]:
                fields = line.split()
                address, hexport = fields[1].split(':')
                if int(hexport, 16) == port and fields[3] == '0A':
                    found.append(address)
    return found


with ServedReport(command, cwd=work, tmpdir=tmp, interrupts=2) as served:
    port = served.port
    hint = [l.strip() for l in served.output if 'example-output-dir' in l]
    print('hint:', hint[0] if hint else None)
    addresses = listening_addresses(port)
    print('listening:', '127.0.0.1 only' if addresses == ['0100007F'] else addresses)
    status, body = request(port, '/')
    print('GET /:', status, 'Talvo Report' if b'<title>Talvo Report</title>' in body else body[:80])
    status, body = request(port, '/report.js', method='HEAD')
    print('HEAD /report.js:', status, len(body))

    # Plant links in the served directory: to a file outside, and in place
    # of one of the report's own files.
    os.symlink('/etc/passwd', os.path.join(served.directory, 'leak'))
    os.symlink('/etc/passwd', os.path.join(served.directory, 'js', 'leak.js'))
    view = os.path.join(served.directory, 'js', 'view.js')
    os.rename(view, view + '.orig')
    os.symlink('/etc/passwd', view)

    refused = []
    for target in ['/../../../../etc/passwd', '/%2e%2e/%2e%2e/%2e%2e/etc/passwd',
                   '/%2E%2E%2F%2E%2E%2Fetc%2Fpasswd', '/js/..%2f..%2f..%2fetc/passwd',
                   '/js/../index.html', '/js\\..\\report.js', '/%5c..%5cindex.html',
                   '//etc/passwd', '/leak', '/js/leak.js', '/js/view.js.orig', '/js/',
                   'http://evil.example/index.html', '/index.html%00.js']:
        status, body = request(port, target)
        if status == 200:
            refused.append(('served', target, status))
    for host in ['evil.example', 'evil.example:%d' % port, '127.0.0.1:1',
                 '127.0.0.1.evil.example:%d' % port]:
        status, _ = request(port, '/', host=host)
        if status != 403:
            refused.append(('host', host, status))
    status, _ = request(port, '/', host=False, version='HTTP/1.0')
    if status != 403:
        refused.append(('no host', status))
    for method in ['POST', 'PUT', 'DELETE', 'OPTIONS', 'TRACE', 'PATCH']:
        status, body = request(port, '/index.html', method=method)
        if status == 200 or b'Talvo Report' in body:
            refused.append(('method', method, status))
    print('refused:', 'all' if not refused else refused)

    status, body = request(port, '/js/view.js')
    print('swapped file:', 'original' if status == 200 and b'root:' not in body
          else (status, body[:40]))
    directory = served.directory

print('status: %d, temporary directory removed: %s'
      % (served.status, not os.path.exists(directory)))

# A directory the user names is served without the hint and stays.
with ServedReport(['talvo', 'report', '--out-dir', 'kept'] + command[2:],
                  cwd=work) as served:
    hinted = 'example-output-dir' in served.text()
print('out-dir: %s, status %d, kept: %s'
      % ('hint' if hinted else 'no hint', served.status,
         os.path.isdir(os.path.join(work, 'kept', 'js'))))
