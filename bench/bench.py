"""Times the project's programs against the peers users already have.

Each pair of commands runs interleaved, A B A B ..., after a warm-up of each (so the page
cache is warm), and the table gives the medians of the per-pair ratios ours/peer for wall and
CPU time with the lowest and highest wall ratio (the spread: this machine's page-cache writes
swing between runs), and each side's peak resident memory. Inputs are made deterministically in a
scratch folder, never in the repository.
"""
import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import zipfile

PAIRS = 11


# The processors the commands run on, unless a pair says otherwise (set by main).
CORES = None


def run_once(command, prepare=None, env=None, cpus=None, peak=False):
    """Wall time, CPU time (the command's own and its children's), and with `peak` the peak
    resident MiB (through GNU time, which reports the command's own peak, not this
    interpreter's image; its own start would blur the times, so timed runs go without it)."""
    if prepare:
        prepare()
    with tempfile.NamedTemporaryFile("r") as peak_file:
        argv = (["/usr/bin/time", "-f", "%M", "-o", peak_file.name] if peak else []) + command
        # The child takes the processors it is started on: no taskset in front of it.
        saved = os.sched_getaffinity(0)
        os.sched_setaffinity(0, cpus or CORES)
        try:
            start = time.perf_counter()
            process = subprocess.Popen(argv, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL, env=env)
        finally:
            os.sched_setaffinity(0, saved)
        _, status, usage = os.wait4(process.pid, 0)
        wall = time.perf_counter() - start
        code = os.waitstatus_to_exitcode(status)
        if code != 0:
            sys.exit(f"bench: {' '.join(command)} exited {code}")
        mib = int(peak_file.read().strip().splitlines()[-1]) / 1024.0 if peak else 0.0
    return wall, usage.ru_utime + usage.ru_stime, mib


def pair(ours, peer, prepare=None, env=None, cpus=None, peer_cpus=None, pairs=None):
    """Ours and the peer in turn, after a warm-up of each that also gives their peak memory."""
    peer_cpus = peer_cpus or cpus
    ours_mib = run_once(ours, prepare, env, cpus, peak=True)[2]
    peer_mib = run_once(peer, prepare, env, peer_cpus, peak=True)[2]
    a, b = [], []
    for _ in range(pairs or PAIRS):
        a.append(run_once(ours, prepare, env, cpus))
        b.append(run_once(peer, prepare, env, peer_cpus))
    median = statistics.median
    walls = [x[0] / y[0] for x, y in zip(a, b)]
    return {
        "wall": median(walls),
        "wall_low": min(walls),
        "wall_high": max(walls),
        "cpu": median(x[1] / max(y[1], 1e-4) for x, y in zip(a, b)),
        "ours_ms": median(x[0] for x in a) * 1000,
        "peer_ms": median(y[0] for y in b) * 1000,
        "ours_mib": ours_mib,
        "peer_mib": peer_mib,
    }


def name_of(random_source, length, index):
    letters = "abcdefghijklmnopqrstuvwxyz0123456789_"
    stem = "".join(random_source.choice(letters) for _ in range(length - 10))
    return f"{stem}{index:05d}.dds"


def make_listing_archive(path, entries):
    random_source = random.Random(entries)
    with zipfile.ZipFile(path, "w", zipfile.ZIP_STORED) as archive:
        for index in range(entries):
            archive.writestr(name_of(random_source, random_source.randint(20, 60), index), b"")


def texture_like(seed, size):
    """Bytes like a DDS texture: blocks of noise between smooth, repetitive runs."""
    random_source = random.Random(seed)
    noise = random_source.randbytes(1 << 20)
    smooth = bytes((i // 64) % 256 for i in range(1 << 20))
    out = bytearray()
    while len(out) < size:
        out += noise if random_source.random() < 0.5 else smooth
        noise = noise[4096:] + noise[:4096]
    return bytes(out[:size])


def write_textures(folder, count, size, seed):
    os.makedirs(folder, exist_ok=True)
    for index in range(count):
        with open(os.path.join(folder, f"kv7_part{index:02d}_t.dds"), "wb") as out:
            out.write(texture_like(seed + index, size))


def write_mixed(folder, count, total, seed):
    """A repaint of another shape: sizes spread 1 to 16, a third of the files noise (as
    compressed DDS textures are), the rest texture-like; in two folders."""
    random_source = random.Random(seed)
    weights = [16 ** (index / (count - 1)) for index in range(count)]
    random_source.shuffle(weights)
    unit = total / sum(weights)
    for index, weight in enumerate(weights):
        size = max(1, int(weight * unit))
        sub = os.path.join(folder, "texture" if index % 2 == 0 else os.path.join("texture", "panel"))
        os.makedirs(sub, exist_ok=True)
        data = (random.Random(seed + index).randbytes(size) if index % 3 == 0
                else texture_like(seed + index, size))
        with open(os.path.join(sub, f"kv7_mixed{index:02d}_t.dds"), "wb") as out:
            out.write(data)


def write_tiny(folder, count, seed):
    """Many small files (texture.cfg, panel and sound configs) of 4 to 256 bytes, in folders."""
    random_source = random.Random(seed)
    for index in range(count):
        sub = os.path.join(folder, f"part{index % 20:02d}")
        os.makedirs(sub, exist_ok=True)
        with open(os.path.join(sub, f"f{index:05d}.cfg"), "wb") as out:
            out.write(random_source.randbytes(random_source.randint(4, 256)))


def zip_tree(folder, archive, *options):
    """The folder's files with their folders, as an author zips a repaint."""
    subprocess.run(["zip", "-q", "-r", *options, archive, "."], cwd=folder, check=True)


def zip_folder(folder, archive, *options):
    subprocess.run(["zip", "-q", "-j", *options, archive] + sorted(
        os.path.join(folder, name) for name in os.listdir(folder)), check=True)


def numbered_set(scratch, stem):
    """zip -s writes stem.z01 ... stem.zip; the component wants stem001.zip ..."""
    parts = sorted(name for name in os.listdir(scratch) if name.startswith(stem + ".z0"))
    for index, name in enumerate(parts, 1):
        os.rename(os.path.join(scratch, name), os.path.join(scratch, f"{stem}{index:03d}.zip"))
    last = os.path.join(scratch, f"{stem}{len(parts) + 1:03d}.zip")
    os.rename(os.path.join(scratch, stem + ".zip"), last)
    return last, len(parts) + 1


def emptied(folder):
    def prepare():
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
    return prepare


def main():
    global PAIRS, CORES
    parser = argparse.ArgumentParser()
    parser.add_argument("--top", required=True)
    parser.add_argument("--quick", action="store_true", help="smaller inputs, for a quick look")
    parser.add_argument("--build", help="the build tree of the programs (default: build-bench)")
    parser.add_argument("--pairs", type=int, default=PAIRS, help="pairs of runs per workload")
    parser.add_argument("--cores", type=int, default=3,
                        help="processors every command runs on (the one-core rows: one)")
    parser.add_argument("scratch", nargs="?")
    arguments = parser.parse_args()
    top = arguments.top
    PAIRS = arguments.pairs
    build = arguments.build or os.path.join(top, "build-bench")
    ziparch = os.path.join(build, "tools", "ziparch")
    reference = os.path.join(build, "bench", "reference_extract")
    installer_run = os.path.join(build, "bench", "install_run")
    scratch = arguments.scratch or tempfile.mkdtemp(prefix="kv7-bench.")
    os.makedirs(scratch, exist_ok=True)
    scale = 16 if arguments.quick else 1
    rows = []
    # Every command on the same few processors, ours and the peers': the figures of a machine
    # of that size, whatever this one has.
    allowed = sorted(os.sched_getaffinity(0))
    chosen = allowed[:max(1, arguments.cores)]
    CORES = set(chosen)
    one_core = {chosen[0]}
    print(f"bench: on processors {','.join(str(cpu) for cpu in chosen)} of {len(allowed)}",
          file=sys.stderr)

    def row(workload, ours, peer, result):
        rows.append((workload, ours, peer, result))
        print(f"  {workload}: {ours} / {peer}: wall {result['wall']:.3f}, cpu {result['cpu']:.3f}",
              file=sys.stderr)

    # 1. Directory read, at three sizes.
    list_script = os.path.join(scratch, "list.py")
    with open(list_script, "w") as out:
        out.write("import sys, zipfile\n"
                  "for name in zipfile.ZipFile(sys.argv[1]).namelist():\n"
                  "    print(name)\n")
    for entries in (1000, 10000, 65535):
        archive = os.path.join(scratch, f"list{entries}.zip")
        make_listing_archive(archive, entries)
        ours = [ziparch, "list", archive]
        row(f"list {entries}", "ziparch list", "unzip -Z1",
            pair(ours, ["unzip", "-Z1", archive]))
        row(f"list {entries}", "ziparch list", "python zipfile",
            pair(ours, [sys.executable, list_script, archive]))

    # A million entries: the memory of the listing against bsdtar's.
    entries = 1000000 // scale
    archive = os.path.join(scratch, "list-million.zip")
    make_listing_archive(archive, entries)
    row(f"list {entries}", "ziparch list", "bsdtar -tf",
        pair([ziparch, "list", archive], ["bsdtar", "-tf", archive]))
    os.remove(archive)

    # 2. Span join of three numbered parts, about 1 GiB.
    textures = os.path.join(scratch, "join-textures")
    write_textures(textures, 8, (128 << 20) // scale, 1000)
    zip_folder(textures, os.path.join(scratch, "set.zip"), "-0", "-s", f"{360 // scale}m")
    shutil.rmtree(textures)
    last, parts = numbered_set(scratch, "set")
    joined = os.path.join(scratch, "joined")
    part_files = [os.path.join(scratch, f"set{index:03d}.zip") for index in range(1, parts + 1)]
    ours = [ziparch, "join", last, joined]
    row(f"join {parts} parts", "ziparch join", "cat",
        pair(ours, ["sh", "-c", 'cat "$@" > "$0/cat.zip"', joined] + part_files,
             emptied(joined)))
    # zip -s 0 wants the parts under the names it wrote.
    peer_set = os.path.join(scratch, "zipset")
    os.makedirs(peer_set)
    for index, part in enumerate(part_files[:-1], 1):
        os.link(part, os.path.join(peer_set, f"set.z{index:02d}"))
    os.link(last, os.path.join(peer_set, "set.zip"))
    row(f"join {parts} parts", "ziparch join", "zip -s 0",
        pair(ours, ["zip", "-q", "-s", "0", os.path.join(peer_set, "set.zip"), "--out",
                            os.path.join(joined, "zip.zip")], emptied(joined)))
    shutil.rmtree(peer_set)
    for part in part_files:
        os.remove(part)

    # 3. Extraction, of two shapes: 40 texture-like files (512 MiB), and 80 of sizes spread 1 to
    # 16 with a third noise (400 MiB), in folders. Each against the reference extractor (the
    # machine's measure: bench/reference_extract.cpp) on the same processors and on one, then
    # against the peers.
    out = os.path.join(scratch, "out")
    textures = os.path.join(scratch, "extract-textures")
    write_textures(textures, 40, (512 << 20) // 40 // scale, 2000)
    archive = os.path.join(scratch, "textures.zip")
    zip_folder(textures, archive)
    shutil.rmtree(textures)
    mixed_files = os.path.join(scratch, "mixed-textures")
    write_mixed(mixed_files, 80, (400 << 20) // scale, 5000)
    mixed = os.path.join(scratch, "mixed.zip")
    zip_tree(mixed_files, mixed)
    shutil.rmtree(mixed_files)
    for shape, shaped, dirnames in (("40 files", archive, []), ("mixed 80", mixed, ["--dirnames"])):
        ours = [ziparch, "extract", shaped, out, "--overwrite", *dirnames]
        row(f"extract {shape}", "ziparch extract", "reference",
            pair(ours, [reference, shaped, out, str(len(chosen))], emptied(out)))
        row(f"extract {shape}, one core", "ziparch extract", "reference",
            pair(ours, [reference, shaped, out, "1"], emptied(out), cpus=one_core))
        bsdtar = ["bsdtar", "-xf", shaped, "-C", out]
        # Ours on every core it is given, bsdtar as it runs (on one).
        row(f"extract {shape}", "ziparch extract", "bsdtar -xf", pair(ours, bsdtar, emptied(out)))
        row(f"extract {shape}, one core", "ziparch extract", "bsdtar -xf",
            pair(ours, bsdtar, emptied(out), cpus=one_core))
        row(f"extract {shape}", "ziparch extract", "7zz x",
            pair(ours, ["7zz", "x", "-y", "-bd", f"-o{out}", shaped], emptied(out)))
    row("extract 40 files", "ziparch extract", "unzip -o -q",
        pair([ziparch, "extract", archive, out, "--overwrite"],
             ["unzip", "-o", "-q", archive, "-d", out], emptied(out)))
    os.remove(mixed)

    # 3a. The 40 textures under AES-256, as 7-Zip encrypts them.
    encrypted = os.path.join(scratch, "aes.zip")
    unpacked = os.path.join(scratch, "aes-textures")
    subprocess.run(["unzip", "-q", archive, "-d", unpacked], check=True)
    subprocess.run(["7zz", "a", "-tzip", "-mx=1", "-mem=AES256", "-psecret", "-bd", encrypted,
                    "."], cwd=unpacked, check=True, stdout=subprocess.DEVNULL)
    bzipped = os.path.join(scratch, "bzip2.zip")
    subprocess.run(["7zz", "a", "-tzip", "-mm=BZip2", "-bd", bzipped, "."], cwd=unpacked,
                   check=True, stdout=subprocess.DEVNULL)
    shutil.rmtree(unpacked)
    password = os.path.join(scratch, "password")
    with open(password, "w") as secret:
        secret.write("secret\n")
    row("extract 40 files, AES-256", "ziparch extract", "7zz x",
        pair([ziparch, "extract", encrypted, out, "--overwrite", "--password-file", password],
             ["7zz", "x", "-y", "-bd", "-psecret", f"-o{out}", encrypted], emptied(out)))
    os.remove(encrypted)
    # BZip2 decodes at tens of MB a second: five pairs are enough to see it.
    row("extract 40 files, BZip2", "ziparch extract", "7zz x",
        pair([ziparch, "extract", bzipped, out, "--overwrite"],
             ["7zz", "x", "-y", "-bd", f"-o{out}", bzipped], emptied(out), pairs=5))
    os.remove(bzipped)
    os.remove(archive)

    # 3b. A repaint of big textures, 40 of 51 MiB (2 GiB): ours on every core it is given
    # against ours on one; each entry is past the in-memory bound. Flat, and in folders.
    textures = os.path.join(scratch, "big-textures")
    write_textures(os.path.join(textures, "texture"), 40, (51 << 20) // scale, 4000)
    archive = os.path.join(scratch, "big.zip")
    zip_tree(textures, archive)
    shutil.rmtree(textures)
    for shape, dirnames in (("", []), (", folders", ["--dirnames"])):
        ours = [ziparch, "extract", archive, out, "--overwrite", *dirnames]
        row(f"extract 40 x 51 MiB{shape}", f"{len(chosen)} cores", "one core",
            pair(ours, ours, emptied(out), peer_cpus=one_core))
    os.remove(archive)

    # 3c. Tiny files: 20,000 of 4 to 256 bytes in 20 folders.
    tiny_files = os.path.join(scratch, "tiny")
    write_tiny(tiny_files, 20000 // scale, 6000)
    tiny = os.path.join(scratch, "tiny.zip")
    zip_tree(tiny_files, tiny)
    shutil.rmtree(tiny_files)
    row(f"extract {20000 // scale} tiny files", "ziparch extract", "unzip -o -q",
        pair([ziparch, "extract", tiny, out, "--overwrite", "--dirnames"],
             ["unzip", "-o", "-q", tiny, "-d", out], emptied(out)))
    os.remove(tiny)

    # 4. Many files in one folder: 20,000 empty files, every name looked up in any case.
    files = 20000 // scale
    archive = os.path.join(scratch, "many.zip")
    with zipfile.ZipFile(archive, "w") as many:
        for index in range(files):
            many.writestr(f"texture/f{index:05d}.bmp", b"")
    row(f"extract {files} empty files", "ziparch extract", "unzip -o -q",
        pair([ziparch, "extract", archive, out, "--overwrite"],
             ["unzip", "-o", "-q", "-j", archive, "-d", out], emptied(out)))
    os.remove(archive)

    # 5. The installer's whole run against the extraction it does.
    aircraft = os.path.join(scratch, "aircraft")
    data = os.path.join(aircraft, "kv7-VAL-data")
    os.makedirs(data)
    textures = os.path.join(scratch, "repaint")
    write_textures(textures, 10, (10 << 20) // scale, 3000)
    zip_folder(textures, os.path.join(data, "kv7-VAL_files.zip"))
    shutil.rmtree(textures)
    shutil.copy(os.path.join(build, "tools", "UNZLIB.DLL"), data)
    cfg = os.path.join(top, "scripts", "demo-aircraft", "Aircraft.cfg")

    def fresh_aircraft():
        shutil.copy(cfg, os.path.join(aircraft, "Aircraft.cfg"))
        # The texture folders and the install records beside them.
        for name in os.listdir(aircraft):
            path = os.path.join(aircraft, name)
            if name.startswith("texture."):
                shutil.rmtree(path) if os.path.isdir(path) else os.remove(path)
        emptied(out)()

    environment = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    install = pair([installer_run, aircraft],
                   [ziparch, "extract", os.path.join(data, "kv7-VAL_files.zip"), out,
                            "--overwrite"], fresh_aircraft, environment)
    row("install run, 100 MiB", "installer", "ziparch extract", install)
    # The windows' start alone: Qt, its platform plugin and fonts, the start checks.
    start = pair([installer_run, "--start-only", aircraft], ["true"], fresh_aircraft, environment)
    row("installer's start", "start only", "true", start)
    shutil.rmtree(aircraft)

    print(f"{'workload':28} {'ours':16} {'peer':16} {'wall':>7} {'spread':>13} {'cpu':>7} "
          f"{'ours ms':>9} {'peer ms':>9} {'ours MiB':>9} {'peer MiB':>9}")
    for workload, ours, peer, result in rows:
        spread = f"{result['wall_low']:.3f}-{result['wall_high']:.3f}"
        print(f"{workload:28} {ours:16} {peer:16} {result['wall']:7.3f} {spread:>13} "
              f"{result['cpu']:7.3f} {result['ours_ms']:9.1f} {result['peer_ms']:9.1f} "
              f"{result['ours_mib']:9.1f} {result['peer_mib']:9.1f}")
    # The goals, each from its row: the ratio and whether it is met.
    found = {(workload, peer): result for workload, _, peer, result in rows}

    def goal(text, value, met):
        print(f"goal: {text}: {value} ({'met' if met else 'not met'})")

    for shape in ("40 files", "mixed 80"):
        for where in ("", ", one core"):
            result = found.get((f"extract {shape}{where}", "reference"))
            if result:
                goal(f"extract {shape}{where} within 1.15 of the reference",
                     f"{result['wall']:.3f}", result["wall"] <= 1.15)
    folders = found.get(("extract 40 x 51 MiB, folders", "one core"))
    if folders:
        goal("the 2 GiB repaint with folders at least 2.2 times faster on three processors",
             f"{1 / folders['wall']:.2f} times", 1 / folders["wall"] >= 2.2)
    aes = found.get(("extract 40 files, AES-256", "7zz x"))
    if aes:
        goal("AES-256 at most 1.0 of 7zz x", f"{aes['wall']:.3f}", aes["wall"] <= 1.0)
    bzip2 = found.get(("extract 40 files, BZip2", "7zz x"))
    if bzip2:
        goal("BZip2 at most 0.5 of 7zz x", f"{bzip2['wall']:.3f}", bzip2["wall"] <= 0.5)
    for label, key in (("the mixed repaint", ("extract mixed 80", "reference")),
                       ("the 2 GiB repaint", ("extract 40 x 51 MiB, folders", "one core"))):
        result = found.get(key)
        if result:
            goal(f"{label}, with folders, within 80 MiB on three processors",
                 f"{result['ours_mib']:.1f} MiB", result["ours_mib"] <= 80)
    for (workload, peer), result in found.items():
        if workload.endswith("tiny files"):
            goal("tiny files at most 1.0 of unzip", f"{result['wall']:.3f}", result["wall"] <= 1.0)
        if peer == "bsdtar -tf":
            goal(f"the listing of {workload[5:]} entries within bsdtar's peak",
                 f"{result['ours_mib']:.1f} MiB against {result['peer_mib']:.1f}",
                 result["ours_mib"] <= result["peer_mib"])
    # A process that does nothing (`true`) gives what starting one costs here.
    extra = install["ours_ms"] - install["peer_ms"]
    started = start["ours_ms"] - start["peer_ms"]
    print(f"install run: {extra:.1f} ms more than its extraction; the installer's start alone "
          f"(its windows, Qt and its fonts, the start checks) {started:.1f} ms more than a "
          f"process that does nothing, which leaves {extra - started:.1f} ms for the rest of the "
          f"run (the write of Aircraft.cfg, the install record)")
    if not arguments.scratch:
        shutil.rmtree(scratch)


if __name__ == "__main__":
    main()
