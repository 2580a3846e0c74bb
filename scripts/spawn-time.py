#!/usr/bin/env python3
"""Runs a command once and prints its wall time in seconds and its peak memory
in KB: "S KB". The command is started with posix_spawn (no copy of a big
parent) and waited for directly, so no wrapper program adds its start to the
figure. The memory counts this interpreter's until the command is started:
take it from /usr/bin/time where the command is small. Usage: spawn-time.py
ERRFILE COMMAND [ARGS...]; stdout of the command goes to /dev/null, stderr to
ERRFILE; the exit code is the command's."""
import os
import sys
import time

err_path, argv = sys.argv[1], sys.argv[2:]
out = os.open(os.devnull, os.O_WRONLY)
err = os.open(err_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
actions = [(os.POSIX_SPAWN_DUP2, out, 1), (os.POSIX_SPAWN_DUP2, err, 2)]
t0 = time.perf_counter()
pid = os.posix_spawnp(argv[0], argv, os.environ, file_actions=actions)
_, status, usage = os.wait4(pid, 0)
t1 = time.perf_counter()
print(f"{t1 - t0:.6f} {usage.ru_maxrss}")
sys.exit(os.waitstatus_to_exitcode(status))
