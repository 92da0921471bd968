"""Building the kernels' programs, running them, and comparing their outputs.

Shared by the differential tests: every program is built in a folder of its
own and run with the thread counts asked for; outputs agree when their words
are equal, numbers within a relative tolerance (reductions reorder sums).
"""
import os
import re
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
KERNELS = os.path.join(HERE, "kernels")
LLVM_LIB = "/usr/lib/llvm-19/lib"
NUMBER = re.compile(r"^[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?$")
# Long enough for a loaded machine with two cores, where several programs
# of eight threads run beside the builds of other trees: the limit only
# tells a program that hangs.
RUN_SECONDS = 300


def usable_cores():
    """The processors this process may run on (taskset and cgroups say so)."""
    try:
        return len(os.sched_getaffinity(0))
    except AttributeError:
        return os.cpu_count() or 1


def compiler(path):
    return "gfortran" if path.endswith((".f90", ".f", ".F90")) else "gcc"


def build(source, folder, flags, cc=None):
    """Builds source into folder/a.out; returns the program, or None and why not."""
    os.makedirs(folder, exist_ok=True)
    exe = os.path.join(folder, "a.out")
    cmd = [cc or compiler(source), "-O0", *flags, source, "-o", exe, "-lm"]
    built = subprocess.run(cmd, cwd=folder, capture_output=True, text=True)
    if built.returncode:
        return None, "build failed: " + " ".join(cmd) + "\n" + built.stderr[-2000:]
    return exe, None


def run(exe, threads):
    """Runs exe once per thread count; returns [(threads, output)], or None and why not."""
    outputs = []
    for n in threads:
        # Passive waiting: on a loaded machine, spinning threads take turns
        # for every one of the many small parallel regions. LLVM's runtime
        # is found for programs that clang built with OpenMP.
        env = dict(os.environ, OMP_NUM_THREADS=str(n), OMP_DYNAMIC="false",
                   OMP_WAIT_POLICY="passive", LD_LIBRARY_PATH=LLVM_LIB)
        try:
            ran = subprocess.run([exe], cwd=os.path.dirname(exe), capture_output=True,
                                 text=True, env=env, timeout=RUN_SECONDS)
        except subprocess.TimeoutExpired:
            return None, f"run with {n} threads did not end within {RUN_SECONDS} seconds"
        if ran.returncode:
            return None, f"run with {n} threads failed ({ran.returncode}): {ran.stderr[-500:]}"
        outputs.append((n, ran.stdout))
    return outputs, None


def build_and_run(source, folder, flags, threads, cc=None):
    """Builds source in its own folder and runs it with each thread count."""
    exe, err = build(source, folder, flags, cc)
    if err:
        return None, err
    return run(exe, threads)


def same(expected, actual):
    """Whether two outputs agree, numbers within a relative tolerance."""
    a, b = expected.split(), actual.split()
    if len(a) != len(b):
        return False
    for x, y in zip(a, b):
        if x == y:
            continue
        if not (NUMBER.match(x) and NUMBER.match(y)):
            return False
        fx, fy = float(x), float(y)
        if abs(fx - fy) > 1e-9 * max(abs(fx), abs(fy)) + 1e-12:
            return False
    return True
