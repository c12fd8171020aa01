#!/usr/bin/env python3
"""tarvo-cli and the files around it: nothing lost, nothing hung, nothing let in.

Each case runs the built program against hostile surroundings and looks at
what is left: a full disk (a small tmpfs where one can be mounted, always the
file-size limit), /dev/full as standard output, FIFOs with and without the
other end, links planted at the names of temporaries, links and special files
as targets, sixteen runs into one folder at once. Every run has a time limit,
so a program that waits for ever fails here instead of hanging the suite.
"""
import argparse
import os
import resource
import signal
import stat
import subprocess
import sys
import tempfile
import threading

FAILURES = []
TIMEOUT = 60


def fail(case, text):
    FAILURES.append(f"{case}: {text}")


def run(cli, args, cwd, limit=None, stdout=subprocess.PIPE):
    """Exit code, standard output and error of one run; `limit` is a file-size
    limit in bytes, with SIGXFSZ at its default as a shell leaves it."""

    def prepare():
        signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
        if limit is not None:
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, resource.RLIM_INFINITY))

    try:
        p = subprocess.run([cli] + args, cwd=cwd, stdout=stdout, stderr=subprocess.PIPE,
                           preexec_fn=prepare, timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        return None, b"", f"(still running after {TIMEOUT} s)"
    out = p.stdout if p.stdout is not None else b""
    return p.returncode, out, p.stderr.decode("latin-1")


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def entries(folder):
    return sorted(os.listdir(folder))


def expect_failure(case, result, message):
    code, _, err = result
    if code != 1:
        fail(case, f"exit code {code}, expected 1 (stderr {err!r})")
    if message not in err:
        fail(case, f"standard error {err!r} does not say {message!r}")


class Folder:
    def __init__(self, root, name):
        self.path = os.path.join(root, name)
        os.mkdir(self.path)

    def __call__(self, name):
        return os.path.join(self.path, name)


def graph_args(fixtures, out):
    dose = os.path.join(fixtures, "dose.txt")
    return ["graph", dose, "--page", "4", "--plot", "Dose:Response:trend:fitted", "--plot", "Dose:Weight",
            "--plot", "Normal Z:Residuals", "--plot", "Dose:Std. Residuals", "--x", "Dose", "--y", "Response",
            "--form", "1", "--out", out]


def full_disk_graphs(cli, fixtures, root):
    """A picture that cannot be written whole leaves the old file (or none)."""
    d = Folder(root, "full-disk")
    for ext in ("svg", "pdf", "png"):
        case = f"graph --out new.{ext} past the file-size limit"
        old = d(f"old.{ext}")
        write(old, b"the old picture")
        expect_failure(case, run(cli, graph_args(fixtures, old), d.path, limit=2048),
                       f"Could not write the graph to {old}!\nFile too large")
        if read(old) != b"the old picture":
            fail(case, "the old file was changed")
        expect_failure(case, run(cli, graph_args(fixtures, d(f"new.{ext}")), d.path, limit=2048), "File too large")
    dose = os.path.join(fixtures, "dose.txt")
    for ext in ("svg", "pdf", "png"):
        case = f"figure --out fig.{ext} past the file-size limit"
        old = d(f"fig.{ext}")
        write(old, b"the old figure")
        expect_failure(case, run(cli, ["figure", dose, "--plot", "Dose:Response", "--out", old], d.path, limit=1024),
                       "File too large")
        if read(old) != b"the old figure":
            fail(case, "the old file was changed")
    if entries(d.path) != ["fig.pdf", "fig.png", "fig.svg", "old.pdf", "old.png", "old.svg"]:
        fail("pictures past the file-size limit", f"left {entries(d.path)}")


def tmpfs_graphs(cli, fixtures, root):
    """The same on a file system that is really full, where one can be mounted."""
    mount = os.path.join(root, "tmpfs")
    os.mkdir(mount)
    if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=128k", "tmpfs", mount],
                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 0:
        print("check_files: no tmpfs can be mounted here; the file-size limit stands in for a full disk")
        return
    try:
        old = os.path.join(mount, "page.png")
        write(old, b"the old picture")
        # Fill the disk but for a few kilobytes.
        filler = os.path.join(mount, "filler")
        fd = os.open(filler, os.O_WRONLY | os.O_CREAT)
        try:
            while os.write(fd, b"\1" * 4096) > 0:
                pass
        except OSError:
            pass
        os.close(fd)
        os.truncate(filler, os.path.getsize(filler) - 8192)
        for ext in ("png", "svg", "pdf"):
            case = f"graph --out page.{ext} on a full tmpfs"
            target = os.path.join(mount, f"page.{ext}")
            expect_failure(case, run(cli, graph_args(fixtures, target), mount), "No space left on device")
        if read(old) != b"the old picture":
            fail("graph on a full tmpfs", "the old file was changed")
        if entries(mount) != ["filler", "page.png"]:
            fail("graph on a full tmpfs", f"left {entries(mount)}")
    finally:
        subprocess.run(["umount", mount])


def undrawable_graph(cli, root):
    d = Folder(root, "undrawable")
    # A range wider than any double: no axis can be scaled to it.
    wide = d("wide.txt")
    write(wide, b"A B\r\n1 1.7e308\r\n2 -1.7e308\r\n3 4\r\n")
    for ext in ("png", "svg", "pdf"):
        out = d(f"page.{ext}")
        write(out, b"the old picture")
        expect_failure(f"an undrawable graph as .{ext}",
                       run(cli, ["graph", wide, "--page", "1", "--plot", "A:B", "--out", out], d.path),
                       "Graph: Failed to scale data!")
        if read(out) != b"the old picture":
            fail(f"an undrawable graph as .{ext}", "the old file was replaced")


def standard_output(cli, fixtures, root):
    """A report that does not reach standard output fails the command."""
    linear = os.path.join(fixtures, "linear.txt")
    with open("/dev/full", "wb") as full:
        for args in (["data", linear], ["data", linear, "--format", "json"], ["--help"],
                     ["stats", linear, "Y", "--format", "csv"]):
            expect_failure(f"{' '.join(args[:1])} > /dev/full", run(cli, args, root, stdout=full),
                           "Could not write standard output! (No space left on device)")
    d = Folder(root, "stdout-limit")
    big = d("big.txt")
    write(big, b"A B C\r\n" + b"".join(b"%d.125 %d.5 %d\r\n" % (i, i * 7, i * 13) for i in range(3000)))
    with open(d("report.txt"), "wb") as out:
        expect_failure("a report past the file-size limit", run(cli, ["data", big], d.path, limit=8192, stdout=out),
                       "Could not write standard output! (File too large)")


def closed_pipe_run(program, args, cwd, ignored, read_first):
    """Exit code and standard error of a run whose standard output is a pipe
    the reader leaves: at once (`read_first` 0) or after that many bytes.
    `ignored`: SIGPIPE comes ignored from the parent, as some shells and
    services leave it."""

    def prepare():
        signal.signal(signal.SIGPIPE, signal.SIG_IGN if ignored else signal.SIG_DFL)

    r, w = os.pipe()
    if not read_first:
        os.close(r)
    try:
        p = subprocess.Popen([program] + args, cwd=cwd, stdout=w, stderr=subprocess.PIPE, preexec_fn=prepare)
    finally:
        os.close(w)
    if read_first:
        os.read(r, read_first)
        os.close(r)
    try:
        _, err = p.communicate(timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        p.kill()
        p.communicate()
        return None, f"(still running after {TIMEOUT} s)"
    return p.returncode, err.decode("latin-1")


def closed_pipe(cli, gui, root):
    """`tarvo-cli ... | head -1`: a reader that leaves early ends the program
    quietly with the status of a filter ended by SIGPIPE (141), whatever the
    parent did with the signal; nothing is said of it."""
    d = Folder(root, "closed-pipe")
    big = d("big.txt")
    # More than a pipe holds, so that a write is still to come when the
    # reader leaves.
    write(big, b"A B\r\n" + b"".join(b"%d.25 %d\r\n" % (i, i * 3) for i in range(20000)))
    small = d("small.txt")
    write(small, b"A B\r\n1 2\r\n3 4\r\n")
    # (program, arguments, whether the output is more than a pipe holds)
    runs = [(cli, ["data", big], True), (cli, ["data", big, "--format", "json"], True),
            (cli, ["data", big, "--format", "csv"], True), (cli, ["--help"], False),
            # A file saved into standard output by its name.
            (cli, ["convert", small, "/dev/stdout"], False)]
    if gui:
        runs += [(gui, ["--version"], False), (gui, ["--help"], False)]
    for program, args, large in runs:
        shown = " ".join([os.path.basename(program)] + [os.path.basename(a) if a in (big, small) else a for a in args])
        for ignored in (False, True):
            for read_first in ((0, 100) if large else (0,)):
                case = (f"{shown} into a pipe left {'after 100 bytes' if read_first else 'at once'}"
                        f"{' (SIGPIPE ignored)' if ignored else ''}")
                code, err = closed_pipe_run(program, args, d.path, ignored, read_first)
                if code != 141:
                    fail(case, f"exit code {code}, expected 141 (stderr {err!r})")
                if "Broken pipe" in err or "Could not write" in err:
                    fail(case, f"standard error says {err!r}")


def gui_standard_output(gui, root):
    """tarvo --help and --version check their write as tarvo-cli does."""
    with open("/dev/full", "wb") as full:
        for option in ("--version", "--help"):
            expect_failure(f"tarvo {option} > /dev/full", run(gui, [option], root, stdout=full),
                           "tarvo: Could not write standard output! (No space left on device)")
    # Standard output closed: the write fails, and is said.
    p = subprocess.run([gui, "--version"], cwd=root, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                       preexec_fn=lambda: os.close(1), timeout=TIMEOUT)
    expect_failure("tarvo --version >&-", (p.returncode, b"", p.stderr.decode("latin-1")),
                   "tarvo: Could not write standard output!")
    code, _, err = run(gui, ["--version"], root, stdout=subprocess.DEVNULL)
    if code != 0 or err:
        fail("tarvo --version > /dev/null", f"exit code {code}, stderr {err!r}")


def device(folder, name, minor):
    """A memory device of our own where one can be made (the superuser), so
    that a save that wrongly replaced it would not take the machine's;
    else the machine's, which an ordinary user cannot replace."""
    path = os.path.join(folder, name)
    if os.geteuid() == 0:
        try:
            os.mknod(path, 0o666 | stat.S_IFCHR, os.makedev(1, minor))
            os.close(os.open(path, os.O_WRONLY))
            return path
        except OSError:
            if os.path.lexists(path):
                os.unlink(path)
    return f"/dev/{name}"


def special_targets(cli, fixtures, pictures, root):
    """Devices and FIFOs are written into, never replaced; links are saved through."""
    linear = os.path.join(fixtures, "linear.txt")
    devices = Folder(root, "devices")
    null, full = device(devices.path, "null", 3), device(devices.path, "full", 7)
    code, _, err = run(cli, ["convert", linear, null], root)
    if code != 0:
        fail("convert to /dev/null", f"exit code {code}: {err!r}")
    if not stat.S_ISCHR(os.stat(null).st_mode):
        fail("convert to /dev/null", f"{null} is no longer a device")
    expect_failure("convert to /dev/full", run(cli, ["convert", linear, full], root), "No space left on device")
    # Pictures into a device named like a picture (only where one can be
    # made: the machine's have no such names).
    if null.startswith(devices.path):
        dose = os.path.join(pictures, "dose.txt")
        for command in (["graph", dose, "--page", "1", "--plot", "Dose:Response"],
                        ["figure", dose, "--plot", "Dose:Response"]):
            for ext in ("png", "svg", "pdf"):
                target = devices(f"null.{ext}")
                os.mknod(target, 0o666 | stat.S_IFCHR, os.makedev(1, 3))
                code, _, err = run(cli, command + ["--out", target], root)
                if code != 0:
                    fail(f"{command[0]} --out null.{ext}", f"exit code {code}: {err!r}")
                if not stat.S_ISCHR(os.stat(target).st_mode):
                    fail(f"{command[0]} --out null.{ext}", "the device was replaced")
                os.unlink(target)

    d = Folder(root, "special")
    pipe = d("pipe.csv")
    os.mkfifo(pipe)
    expect_failure("convert to a FIFO without a reader", run(cli, ["convert", linear, pipe], d.path),
                   f"{pipe} is a pipe that no program reads from!")
    # The read end is open before the program starts; it is read until the
    # writer has come and gone.
    received = bytearray()
    read_end = os.open(pipe, os.O_RDONLY | os.O_NONBLOCK)

    def drain():
        while True:
            try:
                chunk = os.read(read_end, 65536)
            except BlockingIOError:
                chunk = None
            if chunk:
                received.extend(chunk)
            elif chunk == b"" and received:
                return
            else:
                threading.Event().wait(0.001)

    reader = threading.Thread(target=drain, daemon=True)
    reader.start()
    code, _, err = run(cli, ["convert", linear, pipe], d.path)
    reader.join(TIMEOUT)
    os.close(read_end)
    if code != 0:
        fail("convert to a FIFO with a reader", f"exit code {code}: {err!r}")
    if not received.startswith(b"X,Y\r\n"):
        fail("convert to a FIFO with a reader", f"the reader got {received!r}")
    if not stat.S_ISFIFO(os.lstat(pipe).st_mode):
        fail("convert to a FIFO with a reader", "the FIFO was replaced")

    write(d("real.txt"), b"old")
    os.symlink("real.txt", d("link.txt"))
    code, _, err = run(cli, ["convert", linear, d("link.txt")], d.path)
    if code != 0 or not os.path.islink(d("link.txt")) or read(d("real.txt")) != read(linear):
        fail("convert to a link", f"exit code {code}, {err!r}: the link must stay and lead to the saved file")
    os.mkdir(d("folder.txt"))
    expect_failure("convert to a folder", run(cli, ["convert", linear, d("folder.txt")], d.path),
                   f"{d('folder.txt')} is not a regular file!")
    if entries(d.path) != ["folder.txt", "link.txt", "pipe.csv", "real.txt"]:
        fail("special targets", f"left {entries(d.path)}")


def fifo_inputs(cli, root):
    """A FIFO is refused as input at once, with or without a writer."""
    d = Folder(root, "fifo-input")
    fifo = d("f.txt")
    os.mkfifo(fifo)
    for command in (["data", "f.txt"], ["stats", "f.txt", "X"], ["convert", "f.txt", "out.csv"]):
        expect_failure(f"{command[0]} of a FIFO without a writer", run(cli, command, d.path),
                       "f.txt is not a regular file!")
    writer = os.open(fifo, os.O_RDWR | os.O_NONBLOCK)
    os.write(writer, b"X Y\r\n1 2\r\n3 4\r\n")
    expect_failure("data of a FIFO with a writer", run(cli, ["data", "f.txt"], d.path), "f.txt is not a regular file!")
    os.close(writer)


def file_size_limit(cli, fixtures, root):
    """The file-size limit is an error of the save, not the end of the program."""
    d = Folder(root, "limit")
    big = d("big.txt")
    write(big, b"A B\r\n" + b"".join(b"%d.25 %d\r\n" % (i, i * 3) for i in range(1500)))
    write(d("out.csv"), b"the old table")
    expect_failure("convert past the file-size limit", run(cli, ["convert", big, d("out.csv")], d.path, limit=8192),
                   "File too large")
    if read(d("out.csv")) != b"the old table":
        fail("convert past the file-size limit", "the old file was changed")
    if entries(d.path) != ["big.txt", "out.csv"]:
        fail("convert past the file-size limit", f"left {entries(d.path)}")


def fit_tables(fixtures, out_dir):
    return ["fit", os.path.join(fixtures, "three.txt"), "--model", "log(Yield) ~ Temp + Press + Rate",
            "--reports", "equation,anova,residuals,intervals", "--format", "csv", "--out-dir", out_dir]


TABLES = ["anova.csv", "coefficients.csv", "intervals.csv", "residuals.csv"]


def out_dir_tables(cli, fixtures, root):
    """--out-dir: no planted link is followed, a set is written whole or not
    at all, and sixteen runs into one folder at once all succeed."""
    d = Folder(root, "tables")
    out = d("out")
    os.mkdir(out)
    write(d("victim.txt"), b"victim")
    for table in TABLES:
        os.symlink("../victim.txt", os.path.join(out, table + ".tarvo-save"))
    code, _, err = run(cli, fit_tables(fixtures, out), d.path)
    if code != 0:
        fail("--out-dir with planted links", f"exit code {code}: {err!r}")
    if read(d("victim.txt")) != b"victim":
        fail("--out-dir with planted links", "a planted link was written through")
    expected = {table: read(os.path.join(out, table)) for table in TABLES if os.path.exists(os.path.join(out, table))}
    for table in TABLES:
        if os.path.lexists(os.path.join(out, table + ".tarvo-save")):
            os.unlink(os.path.join(out, table + ".tarvo-save"))

    # The residuals and intervals pass the limit, the first tables do not:
    # none of the old set may change.
    for table in TABLES:
        write(os.path.join(out, table), b"old " + table.encode())
    expect_failure("--out-dir past the file-size limit", run(cli, fit_tables(fixtures, out), d.path, limit=1024),
                   "File too large")
    for table in TABLES:
        if read(os.path.join(out, table)) != b"old " + table.encode():
            fail("--out-dir past the file-size limit", f"{table} was replaced")
    if entries(out) != TABLES:
        fail("--out-dir past the file-size limit", f"left {entries(out)}")

    runs = [subprocess.Popen([cli] + fit_tables(fixtures, out), stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            for _ in range(16)]
    codes = []
    for p in runs:
        _, err = p.communicate(timeout=TIMEOUT)
        codes.append((p.returncode, err.decode("latin-1")))
    if any(code != 0 for code, _ in codes):
        fail("sixteen runs into one folder", f"{sum(code != 0 for code, _ in codes)} of 16 failed: {codes}")
    if entries(out) != TABLES:
        fail("sixteen runs into one folder", f"left {entries(out)}")
    for table in TABLES:
        if read(os.path.join(out, table)) != expected.get(table):
            fail("sixteen runs into one folder", f"{table} is not one run's whole table")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--fixtures", required=True, help="tests/fixtures/reports")
    parser.add_argument("--pictures", required=True, help="the folder holding dose.txt")
    parser.add_argument("--gui", help="the desktop program, for its --help and --version")
    options = parser.parse_args()
    cli = os.path.abspath(options.cli)
    options.fixtures = os.path.abspath(options.fixtures)
    options.pictures = os.path.abspath(options.pictures)
    with tempfile.TemporaryDirectory(prefix="tarvo_files_") as root:
        full_disk_graphs(cli, options.pictures, root)
        if os.geteuid() == 0:
            tmpfs_graphs(cli, options.pictures, root)
        undrawable_graph(cli, root)
        standard_output(cli, options.fixtures, root)
        gui = os.path.abspath(options.gui) if options.gui else None
        closed_pipe(cli, gui, root)
        if gui:
            gui_standard_output(gui, root)
        special_targets(cli, options.fixtures, options.pictures, root)
        fifo_inputs(cli, root)
        file_size_limit(cli, options.fixtures, root)
        out_dir_tables(cli, options.fixtures, root)
    for failure in FAILURES:
        print(failure)
    if FAILURES:
        print(f"check_files: {len(FAILURES)} failures")
        return 1
    print("check_files: every case passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
