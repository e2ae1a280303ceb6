#!/usr/bin/python3
"""What Explorer reads of the shipped Windows files: each carries a version resource with
product, description, version and author; the programs an application manifest (asInvoker,
Windows 7 to 11, common controls 6, per-monitor DPI awareness); the installer and the remover
each an icon of its own (the remover's with its removal mark) at every size Windows asks for (16,
20, 24, 32, 40, 48, 64 and 256 pixels), with smooth edges (alpha between clear and opaque),
the 256-pixel image as PNG.

usage: windows-resources.py FILE:VERSION:KINDS...   (KINDS: v version, m manifest, i icon)
"""
import struct
import sys
import xml.etree.ElementTree as ElementTree

import pefile

AUTHOR = "Orrin Aviation Design"
SUPPORTED = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  # 7
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  # 8
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  # 8.1
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  # 10 and 11
}
failures = []


def fail(file, what):
    failures.append(f"{file}: {what}")


def resources(pe, kind):
    """The data of every resource of one type, as (id, bytes)."""
    found = []
    directory = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    for entry in directory.entries if directory else []:
        if entry.id != kind:
            continue
        for named in entry.directory.entries:
            for language in named.directory.entries:
                data = language.data.struct
                found.append((named.id, pe.get_data(data.OffsetToData, data.Size)))
    return found


def check_version(file, pe, version):
    strings = {}
    for info in getattr(pe, "FileInfo", []):
        for block in info:
            for table in getattr(block, "StringTable", []):
                strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
    if not strings:
        return fail(file, "no version resource")
    for key in ("ProductName", "FileDescription", "ProductVersion"):
        if not strings.get(key):
            fail(file, f"no {key}")
    if strings.get("FileVersion") != version:
        fail(file, f"FileVersion {strings.get('FileVersion')!r}, not {version!r}")
    if strings.get("CompanyName") != AUTHOR:
        fail(file, f"CompanyName {strings.get('CompanyName')!r}")
    fixed = pe.VS_FIXEDFILEINFO[0]
    numbers = [int(n) for n in version.split(".")] + [0, 0]
    if (fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF) != tuple(numbers[:2]):
        fail(file, "the fixed file version differs from the text")
    print(f"version: {file}: {strings.get('FileDescription')} {strings.get('FileVersion')}")


def check_manifest(file, pe):
    manifests = resources(pe, pefile.RESOURCE_TYPE["RT_MANIFEST"])
    if [m[0] for m in manifests] != [1]:
        return fail(file, f"manifests {[m[0] for m in manifests]}, not one with id 1")
    root = ElementTree.fromstring(manifests[0][1])
    local = {element.tag.split("}")[-1]: element for element in root.iter()}
    level = local.get("requestedExecutionLevel")
    if level is None or level.get("level") != "asInvoker":
        fail(file, "not asInvoker")
    ids = {e.get("Id") for e in root.iter() if e.tag.endswith("supportedOS")}
    if ids != SUPPORTED:
        fail(file, f"supported systems {sorted(ids)}")
    controls = [e for e in root.iter() if e.tag.endswith("assemblyIdentity")
                and e.get("name") == "Microsoft.Windows.Common-Controls"]
    if not controls or controls[0].get("version") != "6.0.0.0":
        fail(file, "no dependency on common controls 6")
    # Per monitor: version 2 where Windows 10 has it, then version 1; "true/pm" for 8.1.
    dpi = local.get("dpiAware")
    awareness = local.get("dpiAwareness")
    if dpi is None or dpi.text.strip() != "true/pm":
        fail(file, "not per-monitor DPI aware for Windows 8.1")
    if awareness is None or [a.strip() for a in awareness.text.split(",")] != ["PerMonitorV2",
                                                                              "PerMonitor"]:
        fail(file, "not per-monitor DPI aware (v2, then v1)")
    print(f"manifest: {file}: asInvoker, 7 to 11, common controls 6, per-monitor DPI aware")


def check_icon(file, pe):
    groups = resources(pe, pefile.RESOURCE_TYPE["RT_GROUP_ICON"])
    if not groups:
        return fail(file, "no icon")
    # The first group is the one Explorer shows.
    data = sorted(groups)[0][1]
    reserved, kind, count = struct.unpack_from("<HHH", data)
    sizes = []
    icons = dict(resources(pe, pefile.RESOURCE_TYPE["RT_ICON"]))
    for i in range(count):
        width, height, _, _, _, bits, size, ident = struct.unpack_from("<BBBBHHIH", data,
                                                                       6 + 14 * i)
        width = width or 256
        sizes.append(width)
        image = icons.get(ident)
        if image is None or len(image) != size:
            fail(file, f"icon image {ident} missing or of another size")
        elif image[:8] == b"\x89PNG\r\n\x1a\n":
            if struct.unpack_from(">I", image, 16)[0] != width or image[24:26] != b"\x08\x06":
                fail(file, f"icon image {ident} is not the {width}-pixel RGBA PNG it claims")
            elif width <= 64:
                fail(file, f"icon image {ident} of {width} pixels is PNG: small images are bitmaps, as Windows draws them")
        elif width > 64:
            fail(file, f"icon image {ident} of {width} pixels is an uncompressed bitmap")
        elif struct.unpack_from("<i", image, 4)[0] != width or bits != 32:
            fail(file, f"icon image {ident} is not the {width} pixels it claims")
        else:
            alphas = set(image[40 + 3:40 + 4 * width * width:4])
            if not any(0 < a < 255 for a in alphas):
                fail(file, f"icon image {ident} has hard edges (alpha only {sorted(alphas)[:4]})")
    if sorted(sizes) != [16, 20, 24, 32, 40, 48, 64, 256]:
        fail(file, f"icon sizes {sizes}")
    print(f"icon: {file}: {sorted(sizes)}")
    return b"".join(image for _, image in sorted(icons.items()))


# Each program's icon is its own: the remover's is not the installer's.
pictures = {}


for argument in sys.argv[1:]:
    path, version, kinds = argument.rsplit(":", 2)
    pe = pefile.PE(path)
    name = path.rsplit("/", 1)[-1]
    check_version(name, pe, version)
    if "m" in kinds:
        check_manifest(name, pe)
    if "i" in kinds:
        picture = check_icon(name, pe)
        for other, seen in pictures.items():
            if picture is not None and picture == seen:
                fail(name, f"the same icon as {other}")
        pictures[name] = picture
    for other, letter in (("RT_MANIFEST", "m"), ("RT_GROUP_ICON", "i")):
        if letter not in kinds and resources(pe, pefile.RESOURCE_TYPE[other]):
            fail(name, f"an unexpected {other}")

for failure in failures:
    print("resources:", failure, file=sys.stderr)
sys.exit(1 if failures else 0)
