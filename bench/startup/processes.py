"""The processes of one run and their memory, read from /proc.

A run's processes are the program's descendants plus every process that
carries the run's tag in its environment: the tag follows processes that
detach from the program (a daemonised helper is re-parented away from it but
keeps the environment it was started with).
"""
import os
import signal
import struct


def _read(path, mode="r"):
    try:
        with open(path, mode) as f:
            return f.read()
    except OSError:  # the process ended meanwhile, or is not ours to read
        return None


def _all_pids():
    return [int(name) for name in os.listdir("/proc") if name.isdigit()]


def _stat_fields(pid):
    """The fields of /proc/PID/stat from the state on (field 3 is at index 0)."""
    stat = _read(f"/proc/{pid}/stat")
    if stat is None:
        return None
    # The command name is in parentheses and may itself hold spaces or ')'.
    return stat[stat.rindex(")") + 2:].split()


def parent_of(pid):
    fields = _stat_fields(pid)
    return int(fields[1]) if fields else None


def cpu_ms(pid):
    """User and system CPU time a process has used so far, its ended threads included."""
    fields = _stat_fields(pid)
    if fields is None:
        return None
    return (int(fields[11]) + int(fields[12])) * 1000 / os.sysconf("SC_CLK_TCK")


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


def with_variable(name):
    """Processes whose environment sets the variable name, to any value."""
    prefix = name.encode() + b"="
    found = set()
    for pid in _all_pids():
        environment = _read(f"/proc/{pid}/environ", "rb")
        if environment and any(entry.startswith(prefix) for entry in environment.split(b"\0")):
            found.add(pid)
    return found


def run_processes(root, tag):
    pids = tagged(tag) | descendants(root)
    if os.path.exists(f"/proc/{root}"):
        pids.add(root)
    return pids


def memory_kib(pid):
    """{"pss", "pss_file", "pss_memory"} of one process in KiB, or None once it has ended.

    Pss splits each shared page among all the processes that map it, on the
    whole machine. Its file-backed part (libraries, data files) therefore
    shrinks when other programs map the same files; the rest (anonymous and
    shared memory) is the process's own.
    """
    rollup = _read(f"/proc/{pid}/smaps_rollup")
    if rollup is None:
        return None
    fields = {}
    for line in rollup.splitlines():
        name, _, rest = line.partition(":")
        if rest.strip().endswith("kB"):
            fields[name] = int(rest.split()[0])
    if "Pss" not in fields:
        return None
    return {"pss": fields["Pss"], "pss_file": fields.get("Pss_File", 0),
            "pss_memory": fields.get("Pss_Anon", 0) + fields.get("Pss_Shmem", 0)}


def memory_of(pids):
    """{pid: (command name, memory_kib)} for the processes still alive."""
    sizes = {}
    for pid in sorted(pids):
        size = memory_kib(pid)
        if size is not None:
            sizes[pid] = (command_name(pid), size)
    return sizes


_PAGE = os.sysconf("SC_PAGE_SIZE")
_PRESENT = 1 << 63
_FILE_PAGE = 1 << 61
_PFN_MASK = (1 << 55) - 1
# Mappings of shared memory: Pss counts them apart from the file-backed part.
_SHARED_MEMORY = ("/memfd:", "/dev/shm/", "/SYSV")


def distinct_file_kib(pids):
    """Resident file pages mapped by any of pids, each page counted once.

    Unlike the file-backed part of Pss, this does not depend on what else
    runs on the machine. Needs root (page frame numbers are hidden otherwise);
    None without it.
    """
    frames = set()
    for pid in pids:
        maps = _read(f"/proc/{pid}/maps")
        if maps is None:
            continue
        try:
            pagemap = open(f"/proc/{pid}/pagemap", "rb")
        except OSError:
            return None
        with pagemap:
            for line in maps.splitlines():
                parts = line.split(maxsplit=5)
                if len(parts) < 6 or not parts[5].startswith("/") or parts[5].startswith(_SHARED_MEMORY):
                    continue
                start, end = (int(v, 16) for v in parts[0].split("-"))
                try:
                    pagemap.seek(start // _PAGE * 8)
                    entries = pagemap.read((end - start) // _PAGE * 8)
                except OSError:  # the mapping went away meanwhile
                    continue
                for (entry,) in struct.iter_unpack("<Q", entries):
                    # Copies of private file pages the process wrote are anonymous memory.
                    if entry & _PRESENT and entry & _FILE_PAGE:
                        frames.add(entry & _PFN_MASK)
    if frames == {0}:  # frame numbers are zeroed for readers without the capability
        return None
    return len(frames) * _PAGE // 1024


def mapping(library, exclude):
    """Processes other than those in exclude that map a file whose name holds library."""
    found = set()
    for pid in _all_pids():
        if pid in exclude:
            continue
        maps = _read(f"/proc/{pid}/maps")
        if maps and library in maps:
            found.add(pid)
    return found


def kill(pids):
    for pid in pids:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
