# Sourced by scripts/test.sh: a job that runs beside the tests at the lowest priority, and its return to
# the priority of everything else once the script waits for nothing but it.

# beside <command>...: started with &, the job's process ($!) becomes the command itself.
beside() {
  exec setsid bash -c '{ echo 19 >/proc/self/autogroup; } 2>/dev/null; exec nice -n 19 "$@"' beside "$@" </dev/null
}
# to_the_fore <pid of a job started beside>: once the script waits for nothing but that job, it runs at
# the priority of everything else: every process of its session (a build tool starts each command in a
# process group of its own; those started later inherit the priority of their parent) and, where the
# kernel groups a session's processes, its group. Left at the lowest, it took four times as long on a
# machine shared with other work. Raising a priority again needs privileges (the group's does not):
# without them the job says so in the log and keeps its own.
to_the_fore() {
  { echo 0 >"/proc/$1/autogroup"; } 2>/dev/null || true
  # A process that one not yet raised starts while the processes are gone through (or that it was
  # starting when raised) takes the lowest priority from it: they are gone through again, a moment
  # later, until none is left at a lower one.
  python3 -c '
import os, sys, time
session, refused = int(sys.argv[1]), False
for _ in range(50):
    raised = 0
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/stat", "rb") as f:
                if int(f.read().rsplit(b")", 1)[1].split()[3]) != session:
                    continue
            if os.getpriority(os.PRIO_PROCESS, int(pid)) > 0:
                os.setpriority(os.PRIO_PROCESS, int(pid), 0)
                raised += 1
        except PermissionError:
            refused = True
        except (OSError, ValueError, IndexError):
            pass  # it has ended meanwhile
    if raised == 0 or refused:
        break
    time.sleep(0.02)
if refused:
    print("test.sh: the job beside keeps its low priority: raising it again needs privileges")
' "$1"
}
