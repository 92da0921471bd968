"""Opens the HTML report in a headless Chromium, served by `talvo report`
and as a file:// copy, and checks the rendered page: the Screening and
Checks tabs, the filter box, the level links, and that report data never
become markup. Leaves screenshots in the work directory. Exits 77 (skipped)
when Chromium is not installed.

Usage: report-page.py TALVO INPUTS_DIR WORK_DIR
"""
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), '..', 'tools'))
from served_report import ServedReport  # noqa: E402

SKIPPED = 77
talvo, inputs, work = sys.argv[1:4]
browser = shutil.which('chromium') or shutil.which('chromium-browser')
if not browser:
    print('chromium is not installed: skipped')
    sys.exit(SKIPPED)

shutil.rmtree(work, ignore_errors=True)
os.makedirs(os.path.join(work, 'tmp'))
for name in ['XDG_CONFIG_HOME', 'XDG_DATA_HOME']:
    os.environ[name] = os.path.join(work, 'user', name.lower())
# A file name that is markup: the page must show it as text.
source = '<em>marked<em>.f90'
shutil.copy(os.path.join(inputs, 'reports', 'screening', 'solver.f90'),
            os.path.join(work, source))
command = [talvo, 'report', '--', 'gfortran', '-c', source]
failures = []


def chromium(url, *options):
    args = [browser, '--headless', '--no-sandbox', '--disable-gpu',
            '--disable-background-networking', '--disable-extensions',
            '--no-first-run', '--user-data-dir=' + os.path.join(work, 'profile'),
            '--virtual-time-budget=5000', '--window-size=1280,900']
    result = subprocess.run(args + list(options) + [url], capture_output=True,
                            text=True, timeout=120)
    return result.stdout


def expect(where, dom, pattern, present=True):
    if bool(re.search(pattern, dom)) != present:
        failures.append('%s: %s %r' % (where, 'missing' if present else 'unexpected', pattern))


def check_page(base, label):
    screening = chromium(base, '--dump-dom')
    for text in ['Language breakdown', 'Analysis Coverage', 'Screening breakdown',
                 'Ranking of Quality Checkers']:
        expect(label + ' screening', screening, re.escape(text))
    expect(label + ' screening', screening,
           r'<a [^>]*class="checker-level-1"[^>]*href="[^"]*/Checks/ZQR007"[^>]*>ZQR007</a>')
    expect(label + ' screening', screening, r'rel="noopener noreferrer"')
    expect(label + ' screening', screening, r'id="checks-content" class="[^"]*is-hidden')
    expect(label + ' screening', screening, r'Loading data', present=False)

    checks = chromium(base + '#checks', '--dump-dom')
    expect(label + ' checks', checks, r'id="checks-tab-item"[^>]*class="active"')
    expect(label + ' checks', checks, r'id="screening-content" class="[^"]*is-hidden')
    expect(label + ' checks', checks, re.escape('Checks Report'))
    expect(label + ' checks', checks, r'placeholder="Filter checks..."')
    expect(label + ' checks', checks, r'<option value="-1">All</option>')
    # How many rows are shown, and of how many.
    expect(label + ' checks', checks, r'Showing 1 to \d+ of \d+ checks')
    for level in (1, 2):
        expect(label + ' checks', checks, r'class="checker-level-%d"' % level)
    # The file name is text, never an element.
    expect(label + ' checks', checks, re.escape('&lt;em&gt;marked&lt;em&gt;.f90'))
    expect(label + ' checks', checks, r'<em>marked', present=False)
    return checks


with ServedReport(command, cwd=work, tmpdir=os.path.join(work, 'tmp')) as served:
    check_page(served.url, 'served')
    chromium(served.url, '--screenshot=' + os.path.join(work, 'report-screening.png'))
    chromium(served.url + '#checks',
             '--screenshot=' + os.path.join(work, 'report-checks.png'))

subprocess.run([talvo, 'report', '--html', 'copy', '--', 'gfortran', '-c', source],
               cwd=work, check=True, capture_output=True)
check_page('file://' + os.path.join(work, 'copy', 'index.html'), 'file')

for name in ['report-screening.png', 'report-checks.png']:
    path = os.path.join(work, name)
    if not os.path.exists(path) or os.path.getsize(path) == 0:
        failures.append('no screenshot ' + name)

if failures:
    print('\n'.join(failures))
    sys.exit(1)
print('page checks passed; screenshots in', work)
