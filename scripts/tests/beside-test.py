#!/usr/bin/env python3
"""The job that scripts/test.sh runs beside the tests (the sanitizer build, the include check): started at
the lowest priority, every process of its session and its scheduler group, and raised to the priority of
everything else once the script waits for nothing but it (scripts/beside.sh), the processes it starts
afterwards included.

usage: beside-test.py"""

import os
import signal
import subprocess
import sys
import time
import unittest

here = os.path.dirname(os.path.abspath(__file__))
BESIDE = os.path.join(here, "..", "beside.sh")


def session_of(pid):
    """The processes of pid's session, the session's leader among them."""
    members = []
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{entry}/stat", "rb") as f:
                if int(f.read().rsplit(b")", 1)[1].split()[3]) == pid:
                    members.append(int(entry))
        except (OSError, ValueError, IndexError):
            pass
    return members


def priorities(session):
    """The priorities of the session's processes; one that ends meanwhile (the job's short sleeps) counts
    for nothing."""
    found = set()
    for pid in session_of(session):
        try:
            found.add(os.getpriority(os.PRIO_PROCESS, pid))
        except ProcessLookupError:
            pass
    return found


def group_niceness(pid):
    """The niceness of pid's scheduler group ("/autogroup-N nice K"), or None where the kernel has none."""
    try:
        with open(f"/proc/{pid}/autogroup", encoding="ascii") as f:
            return int(f.read().split()[-1])
    except (OSError, ValueError, IndexError):
        return None


def wait_until(condition, seconds=20.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if condition():
            return True
        time.sleep(0.05)
    return condition()


def bash(script, *args):
    return subprocess.run(["bash", "-c", f'source "{BESIDE}"; {script}', "test", *args],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=60)


@unittest.skipUnless(os.geteuid() == 0, "raising a priority again needs privileges")
class TheJobBeside(unittest.TestCase):
    def setUp(self):
        # A job like a build tool's: a process that starts others, and goes on starting them.
        self.marker = os.path.join("/tmp", f"beside-test-{os.getpid()}")
        job = (f'sleep 60 & sleep 60 & while [ ! -e "{self.marker}" ]; do sleep 0.05; done; '
               'sleep 60 & wait')
        self.job = subprocess.Popen(["bash", "-c", f'source "{BESIDE}"; beside sh -c \'{job}\''],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.assertTrue(wait_until(lambda: len(session_of(self.job.pid)) >= 3), "the job did not start its processes")

    def tearDown(self):
        for pid in session_of(self.job.pid):
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
        self.job.wait()
        if os.path.exists(self.marker):
            os.unlink(self.marker)

    def test_runs_at_the_lowest_priority_then_at_normal_priority_once_brought_to_the_fore(self):
        self.assertEqual(priorities(self.job.pid), {19})
        group = group_niceness(self.job.pid)
        if group is not None:
            self.assertEqual(group, 19)

        told = bash('to_the_fore "$1"', str(self.job.pid))
        self.assertEqual(told.returncode, 0, told.stdout)
        self.assertEqual(told.stdout, "")
        self.assertEqual(priorities(self.job.pid), {0})
        if group is not None:
            self.assertEqual(group_niceness(self.job.pid), 0)

        # What the job starts afterwards runs at the priority it now has.
        started = set(session_of(self.job.pid))
        open(self.marker, "w").close()
        self.assertTrue(wait_until(lambda: set(session_of(self.job.pid)) - started), "the job started nothing more")
        self.assertEqual(priorities(self.job.pid), {0})


if __name__ == "__main__":
    sys.exit(unittest.main())
