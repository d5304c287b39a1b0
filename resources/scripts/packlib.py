"""Shared helpers of the pack generators: data files, processes, parallel jobs."""

import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

DATA_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")


class PackError(Exception):
    """A generation step failed; the message says which and why."""


def data_path(name):
    return os.path.normpath(os.path.join(DATA_DIR, name))


def read_table(name, columns):
    """Rows of a tab-separated data file, skipping blank and '#' lines."""
    path = data_path(name)
    rows = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            fields = line.split("\t")
            if len(fields) != columns:
                raise PackError(f"{path}:{number}: expected {columns} tab-separated fields, found {len(fields)}")
            rows.append(fields)
    return rows


def run(cmd, **kwargs):
    """Runs a command given as an argument list; raises PackError with its output on failure."""
    result = subprocess.run(cmd, capture_output=True, text=True, **kwargs)
    if result.returncode != 0:
        raise PackError(f"{cmd[0]} failed ({result.returncode}): {' '.join(cmd)}\n{result.stderr.strip()}")
    return result.stdout + result.stderr


def ensure_parent(path):
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)


def replace_atomically(tmp, final):
    ensure_parent(final)
    os.replace(tmp, final)


def scratch_dir(out_dir):
    """A temporary directory on the same file system as the output, for atomic renames."""
    os.makedirs(out_dir, exist_ok=True)
    return tempfile.TemporaryDirectory(prefix=".tmp-", dir=out_dir)


def workers():
    """The cores this process may use (an affinity mask or CI limit counts)."""
    try:
        return max(1, len(os.sched_getaffinity(0)))
    except AttributeError:
        return max(1, os.cpu_count() or 1)


def run_jobs(function, jobs):
    """Runs function(job) for every job in parallel; reports every failure, then exits non-zero."""
    failures = []
    with ThreadPoolExecutor(max_workers=workers()) as pool:
        futures = [(job, pool.submit(function, job)) for job in jobs]
        for job, future in futures:
            try:
                future.result()
            except (PackError, OSError) as e:
                failures.append(f"{job[0] if isinstance(job, tuple) else job}: {e}")
    if failures:
        for f in failures[:5]:
            print(f"error: {f}", file=sys.stderr)
        if len(failures) > 5:
            print(f"error: ... and {len(failures) - 5} more failures", file=sys.stderr)
        raise SystemExit(1)


def touch(path):
    ensure_parent(path)
    with open(path, "w", encoding="utf-8") as f:
        f.write("ok\n")


def run_main(main):
    """Runs a script's main(argv): a PackError or an OS error becomes one clear line and exit code 1."""
    try:
        sys.exit(main(sys.argv))
    except (PackError, OSError) as e:
        print(f"error: {e}", file=sys.stderr)
        sys.exit(1)
