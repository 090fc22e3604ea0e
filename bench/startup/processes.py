"""The processes of one run and their memory, read from /proc.

A run's processes are the program's descendants plus every process that
carries the run's tag in its environment: the tag follows processes that
detach from the program (a daemonised helper is re-parented away from it but
keeps the environment it was started with).
"""
import os
import signal


def _read(path, mode="r"):
    try:
        with open(path, mode) as f:
            return f.read()
    except OSError:  # the process ended meanwhile, or is not ours to read
        return None


def _all_pids():
    return [int(name) for name in os.listdir("/proc") if name.isdigit()]


def parent_of(pid):
    stat = _read(f"/proc/{pid}/stat")
    if stat is None:
        return None
    # The command name is in parentheses and may itself hold spaces or ')'.
    return int(stat[stat.rindex(")") + 2:].split()[1])


def command_name(pid):
    name = _read(f"/proc/{pid}/comm")
    return name.strip() if name else "?"


def descendants(root):
    children = {}
    for pid in _all_pids():
        parent = parent_of(pid)
        if parent is not None:
            children.setdefault(parent, []).append(pid)
    found, queue = set(), [root]
    while queue:
        for child in children.get(queue.pop(), []):
            if child not in found:
                found.add(child)
                queue.append(child)
    return found


def tagged(tag):
    """Processes whose environment holds tag ("NAME=value")."""
    wanted = tag.encode()
    found = set()
    for pid in _all_pids():
        environment = _read(f"/proc/{pid}/environ", "rb")
        if environment and wanted in environment.split(b"\0"):
            found.add(pid)
    return found


def run_processes(root, tag):
    pids = tagged(tag) | descendants(root)
    if os.path.exists(f"/proc/{root}"):
        pids.add(root)
    return pids


def pss_kib(pid):
    """Proportional set size of one process in KiB, or None once it has ended."""
    rollup = _read(f"/proc/{pid}/smaps_rollup")
    if rollup is None:
        return None
    for line in rollup.splitlines():
        if line.startswith("Pss:"):
            return int(line.split()[1])
    return None


def memory_of(pids):
    """{pid: (command name, Pss KiB)} for the processes still alive."""
    sizes = {}
    for pid in sorted(pids):
        size = pss_kib(pid)
        if size is not None:
            sizes[pid] = (command_name(pid), size)
    return sizes


def kill(pids):
    for pid in pids:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
