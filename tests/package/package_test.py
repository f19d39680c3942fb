#!/usr/bin/env python3
"""VELKOR as users get it: the install into a prefix and the packages.

  package_test.py SOURCE_DIR BUILD_DIR

cmake --install into a fresh prefix, then the installed velkor run from
another folder with nothing of the source or build tree on its way; then
scripts/package.sh into a fresh folder: the DOS zip's files and the LSM's
fields, LIESMICH.TXT in code page 437 with CR LF, the diskette image's FAT12
files, the Debian package's files and fields and what lintian says of it;
the licence in every package; a second run giving the same bytes.
"""
import calendar, gzip, io, os, re, shutil, struct, subprocess, sys, tarfile, tempfile, time, zipfile

SOURCE, BUILD = sys.argv[1], sys.argv[2]
failures = []


def check(what, ok, detail=""):
    if not ok:
        failures.append(f"{what}: {detail}")


def run(cmd, timeout=120, **kw):
    return subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout, **kw)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def gzip_header(blob):
    """(flags, mtime, extra flags) of a gzip member: gzip -9n leaves no name
    (flag 08h) and no time, and marks the strongest compression (2)."""
    if blob[:3] != b"\x1f\x8b\x08":
        return None
    return blob[3], struct.unpack("<I", blob[4:8])[0], blob[8]


exe = read(os.path.join(BUILD, "VELKOR.EXE"))
licence = read(os.path.join(SOURCE, "LICENSE")).decode("ascii")
licence_lines = licence.splitlines()
holder_line = next((l for l in licence_lines if l.startswith("Copyright (c) ")), "")
check("LICENSE is MIT's", licence_lines[:1] == ["MIT License"]
      and holder_line == "Copyright (c) 2026-2027 the VELKOR project"
      and "Permission is hereby granted, free of charge" in licence, repr(licence[:120]))
# What follows the copyright line: the permission and the disclaimer.
licence_body = licence_lines[licence_lines.index(holder_line) + 1:] if holder_line else []
while licence_body and licence_body[0] == "":
    licence_body.pop(0)
work = tempfile.mkdtemp(prefix="velkor-package-")
try:
    # --- the install ---
    prefix = os.path.join(work, "prefix")
    p = run(["cmake", "--install", BUILD, "--prefix", prefix])
    check("cmake --install", p.returncode == 0, p.stderr.decode())
    files = sorted(os.path.relpath(os.path.join(d, f), prefix) for d, _, fs in os.walk(prefix) for f in fs)
    check("installed files", files == ["bin/velkor", "share/doc/velkor/LICENSE", "share/doc/velkor/README.md",
                                       "share/man/man1/velkor.1", "share/velkor/VELKOR.EXE"], repr(files))
    check("LICENSE as in the sources", read(os.path.join(prefix, "share/doc/velkor/LICENSE")) == licence.encode())
    check("man page as in the sources",
          read(os.path.join(prefix, "share/man/man1/velkor.1")) == read(os.path.join(SOURCE, "doc/velkor.1")))
    velkor = os.path.join(prefix, "bin", "velkor")
    check("bin/velkor executable", os.access(velkor, os.X_OK))
    check("VELKOR.EXE as built", read(os.path.join(prefix, "share/velkor/VELKOR.EXE")) == exe)
    check("README as in the sources",
          read(os.path.join(prefix, "share/doc/velkor/README.md")) == read(os.path.join(SOURCE, "README.md")))

    # From another folder, without TERM, with the build tree out of reach
    # of the name: the program needs no file of its own.
    elsewhere = os.path.join(work, "elsewhere")
    os.mkdir(elsewhere)
    env = {"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8"}
    p = run([velkor, "--version"], cwd=elsewhere, env=env)
    check("installed --version", p.returncode == 0 and p.stdout.startswith(b"velkor 2.02"), repr(p.stdout))
    version_lines = p.stdout.decode("utf-8", "replace").splitlines()
    check("--version names the licence", len(version_lines) == 3 and version_lines[1] == holder_line
          and "MIT-Lizenz" in version_lines[2], repr(version_lines))
    p = run([velkor, "--report"], cwd=elsewhere, env=env)
    out = p.stdout.decode("utf-8", "replace")
    check("installed --report", p.returncode == 0 and out.startswith("VELKOR V 2.02 - Bericht vom ")
          and "M A U S" in out, f"{p.returncode} {p.stderr!r} {out[:100]!r}")
    p = run(["readelf", "-d", velkor])
    check("no run path into the build", BUILD.encode() not in p.stdout and SOURCE.encode() not in p.stdout)

    # The man page: German sections, every option; rendered without warnings.
    man = read(os.path.join(prefix, "share/man/man1/velkor.1")).decode("utf-8")
    for section in ("BEZEICHNUNG", "ÜBERSICHT", "BESCHREIBUNG", "OPTIONEN", "TASTEN", "RECHNER", "BERICHT",
                    "EXIT-STATUS"):
        check("man page section " + section, f".SH {section}\n" in man)
    for word in ("\\-\\-machine", "\\-\\-report", "\\-\\-version", "/D", "/R", "255"):
        check("man page names " + word, word in man)
    # Every machine the program offers has its entry under RECHNER.
    p = run([velkor, "--help"], cwd=elsewhere, env=env)
    machines = re.findall(r"^ {6}(\S+) {2,}", p.stdout.decode("utf-8"), re.M)
    check("--help lists machines", len(machines) >= 6, repr(machines))
    listed = man[man.index(".SH RECHNER"):man.index(".SH BERICHT")]
    for name in machines:
        check("man page describes machine " + name, ".B " + name.replace("-", "\\-") + "\n" in listed)
    if shutil.which("groff"):
        p = run(["groff", "-k", "-man", "-Tutf8", "-ww", "-z", os.path.join(prefix, "share/man/man1/velkor.1")],
                env={"LC_ALL": "C.UTF-8", "PATH": "/usr/bin:/bin"})
        check("man page renders", p.returncode == 0 and p.stderr == b"", p.stderr.decode())

    # Installed again over it: an installed file the user changed is
    # replaced, and nothing is added.
    changed = os.path.join(prefix, "share/doc/velkor/README.md")
    with open(changed, "wb") as f:
        f.write(b"changed\n")
    # Changed long ago: CMake takes files whose times lie within a second
    # of each other for the same, and the sources may just have been touched.
    os.utime(changed, (1000000000, 1000000000))
    p = run(["cmake", "--install", BUILD, "--prefix", prefix])
    check("cmake --install again", p.returncode == 0, p.stderr.decode())
    check("README replaced",
          read(os.path.join(prefix, "share/doc/velkor/README.md")) == read(os.path.join(SOURCE, "README.md")))
    again = sorted(os.path.relpath(os.path.join(d, f), prefix) for d, _, fs in os.walk(prefix) for f in fs)
    check("installed files again", again == files, repr(again))
    # Removed as the read-me says: the five files and VELKOR's two folders;
    # what stays are only the prefix's common folders, empty.
    for f in files:
        os.remove(os.path.join(prefix, f))
    for d in ("share/velkor", "share/doc/velkor"):
        os.rmdir(os.path.join(prefix, d))
    left = sorted(os.path.relpath(os.path.join(d, x), prefix) for d, ds, fs in os.walk(prefix) for x in ds + fs)
    check("nothing left after the removal",
          set(left) <= {"bin", "share", "share/doc", "share/man", "share/man/man1"}, repr(left))
    readme_text = read(os.path.join(SOURCE, "README.md")).decode("utf-8")
    check("README names the licence", "MIT licence" in readme_text and "`LICENSE`" in readme_text
          and holder_line[len("Copyright (c) "):] in readme_text.replace("\n", " "))
    check("man page names the licence", ".SH LIZENZ\n" in man and "MIT-Lizenz" in man)
    check("README names the removal", "`P/share/velkor` and `P/share/doc/velkor`" in
          read(os.path.join(SOURCE, "README.md")).decode("utf-8").replace("\n  ", " "))

    # --- the packages ---
    dist = os.path.join(work, "dist")
    # In a zone east of UTC (a POSIX rule, no zone file needed): the packages
    # are dated by the sources all the same.
    p = run([os.path.join(SOURCE, "scripts", "package.sh"), "--build", BUILD, "--out", dist, "--no-build"],
            env=dict(os.environ, TZ="CET-1"))
    check("package.sh", p.returncode == 0, p.stderr.decode())
    made = sorted(os.listdir(dist)) if os.path.isdir(dist) else []
    check("packages made", made == ["VELKOR.IMA", "velkor-2.02-dos.zip", "velkor_2.02_amd64.deb"], repr(made))
    deb = os.path.join(dist, "velkor_2.02_amd64.deb")

    def deb_field(name):
        return run(["dpkg-deb", "-f", deb, name]).stdout.decode("utf-8").rstrip("\n")

    maintainer = deb_field("Maintainer")
    homepage = deb_field("Homepage")

    z = zipfile.ZipFile(os.path.join(dist, "velkor-2.02-dos.zip"))
    names = sorted(z.namelist())
    check("zip files", names == ["APPINFO/VELKOR.LSM", "BIN/VELKOR.EXE", "DOC/VELKOR/LICENSE.TXT",
                                 "DOC/VELKOR/LIESMICH.TXT"], repr(names))
    check("zip VELKOR.EXE", z.read("BIN/VELKOR.EXE") == exe)
    dos_licence = licence.replace("\n", "\r\n").encode("ascii")
    check("zip LICENSE.TXT is LICENSE with CR LF", z.read("DOC/VELKOR/LICENSE.TXT") == dos_licence)

    lsm = z.read("APPINFO/VELKOR.LSM")
    check("LSM CR LF", lsm.count(b"\r\n") == lsm.count(b"\n") and lsm.endswith(b"\r\n"))
    lines = lsm.decode("cp437").split("\r\n")
    check("LSM begins and ends", lines[0] == "Begin3" and lines[-2] == "End", repr(lines[:1] + lines[-2:]))
    fields = {}
    for line in lines[1:-2]:
        if line[:1] != " ":
            key, _, value = line.partition(":")
            fields[key] = value.strip()
    check("LSM title", fields.get("Title") == "VELKOR", repr(fields))
    check("LSM version", fields.get("Version") == "2.02")
    date = fields.get("Entered-date", "")
    check("LSM date", len(date) == 10 and date[4] == "-" and date[7] == "-" and date.replace("-", "").isdigit(), date)
    check("LSM description", len(fields.get("Description", "")) > 20)
    check("LSM keywords", "Hardware" in fields.get("Keywords", ""))
    check("LSM author", fields.get("Author") == "das VELKOR-Projekt")
    check("LSM platforms", fields.get("Platforms") == "DOS")
    check("LSM copying policy", fields.get("Copying-policy") == "MIT", repr(fields))
    # Downloads and mail at the same home as the .deb's.
    check("LSM primary site", homepage.startswith("https://")
          and fields.get("Primary-site", "") == homepage + "dos/velkor-2.02-dos.zip",
          f"{fields.get('Primary-site')!r}, Homepage {homepage!r}")
    address = re.search(r"<[^<>@\s]+@[^<>@\s]+\.[a-z]+>$", maintainer)
    check("LSM maintained by the deb's maintainer", address is not None
          and fields.get("Maintained-by", "") == "das VELKOR-Projekt " + address.group(0),
          f"{fields.get('Maintained-by')!r}, Maintainer {maintainer!r}")
    check("LSM has every field once", sorted(fields) == sorted(
        ["Title", "Version", "Entered-date", "Description", "Keywords", "Author", "Maintained-by",
         "Primary-site", "Platforms", "Copying-policy"])
          and sum(1 for l in lines[1:-2] if l[:1] != " ") == len(fields), repr(sorted(fields)))
    # Every file of every package carries the date of the sources, 00:00 UTC:
    # the same sources give the same packages, wherever and whenever made.
    source_day = tuple(int(x) for x in date.split("-")) if len(date) == 10 else (0, 0, 0)
    source_epoch = calendar.timegm(source_day + (0, 0, 0)) if len(date) == 10 else -1
    for info in z.infolist():
        check("zip date " + info.filename, info.date_time == source_day + (0, 0, 0), repr(info.date_time))

    readme = z.read("DOC/VELKOR/LIESMICH.TXT")
    check("LIESMICH CR LF", readme.count(b"\r\n") == readme.count(b"\n") and b"\r\n" in readme
          and readme.count(b"\r") == readme.count(b"\n"))
    check("LIESMICH code page 437", b"\x84" in readme and b"\x81" in readme and b"\xc3" not in readme)
    text = readme.decode("cp437")
    for word in ("VELKOR /D", "VELKOR /R", "386", "Escape", "Exit-Codes", "255", "Länderdaten", "MIT-Lizenz",
                 "LICENSE.TXT", holder_line):
        check("LIESMICH names " + word, word in text)

    # The diskette: 1.44 MB, FAT12, the three files as in the zip.
    image = os.path.join(dist, "VELKOR.IMA")
    check("image size", os.path.getsize(image) == 1474560)
    boot = read(image)[:512]
    check("image FAT12", boot[0x36:0x3E] == b"FAT12   " and boot[510:512] == b"\x55\xaa", repr(boot[0x36:0x3E]))
    p = run(["mdir", "-b", "-i", image, "::"], env=dict(os.environ, MTOOLS_SKIP_CHECK="1"))
    listed = sorted(p.stdout.decode().split())
    check("image files", listed == ["::/LICENSE.TXT", "::/LIESMICH.TXT", "::/VELKOR.EXE"], repr(listed))
    fat_day = (source_day[0] - 1980) << 9 | source_day[1] << 5 | source_day[2]
    root = read(image)[19 * 512:19 * 512 + 4 * 32]  # the label and the three files
    for i in range(4):
        entry = root[32 * i:32 * i + 32]
        name = entry[:11].decode("ascii", "replace")
        created, written = struct.unpack("<HH", entry[14:18]), struct.unpack("<HH", entry[22:26])
        check("image date " + name, created == (0, fat_day) and written == (0, fat_day),
              f"created {created}, written {written}, want (0, {fat_day})")
    for name, data in (("VELKOR.EXE", exe), ("LIESMICH.TXT", readme), ("LICENSE.TXT", dos_licence)):
        p = run(["mtype", "-i", image, "::" + name], env=dict(os.environ, MTOOLS_SKIP_CHECK="1"))
        check("image " + name, p.stdout == data)

    # The Debian package of the terminal build.
    p = run(["dpkg-deb", "-c", deb])
    paths = sorted(l.split()[-1] for l in p.stdout.decode().splitlines() if not l.endswith("/"))
    check("deb files", paths == ["./usr/bin/velkor", "./usr/share/doc/velkor/README.md",
                                 "./usr/share/doc/velkor/changelog.gz", "./usr/share/doc/velkor/copyright",
                                 "./usr/share/man/man1/velkor.1.gz", "./usr/share/velkor/VELKOR.EXE"], repr(paths))
    # A maintainer one can write to: no placeholder host, a name and an address.
    check("deb maintainer", re.fullmatch(r"[^<>]+ <[^<>@\s]+@[a-z0-9-]+(\.[a-z0-9-]+)*\.[a-z]{2,}>", maintainer)
          is not None and not re.search(r"@(localhost|example\.|\S*\.(invalid|local|localdomain|test)>)",
                                        maintainer), repr(maintainer))
    # Synopsis, then an English and a German description of the program.
    description = deb_field("Description").split("\n")
    check("deb extended description", len(description) > 8
          and any(l.startswith(" VELKOR is ") for l in description)
          and any(l.startswith(" VELKOR zeigt ") for l in description), repr(description[:3]))
    with tarfile.open(fileobj=io.BytesIO(run(["dpkg-deb", "--fsys-tarfile", deb]).stdout)) as tar:
        def member(path):
            try:
                return tar.extractfile(path).read()
            except (KeyError, AttributeError):
                return b""
        man_gz = member("./usr/share/man/man1/velkor.1.gz")
        changelog_gz = member("./usr/share/doc/velkor/changelog.gz")
        copyright = member("./usr/share/doc/velkor/copyright").decode("utf-8")
    for name, blob in (("man page", man_gz), ("changelog", changelog_gz)):
        check(name + " compressed by gzip -9n", gzip_header(blob) == (0, 0, 2), repr(gzip_header(blob)))
    check("man page as in the sources", man_gz and gzip.decompress(man_gz) == read(os.path.join(SOURCE, "doc/velkor.1")))
    # A native package's changelog: the version's entry, signed by the
    # maintainer on the date of the sources.
    changelog = gzip.decompress(changelog_gz).decode("utf-8").split("\n") if changelog_gz else [""]
    signed = time.strftime("%a, %d %b %Y %H:%M:%S +0000", time.gmtime(source_epoch))
    check("changelog entry", changelog[0] == "velkor (2.02) unstable; urgency=medium"
          and changelog[1] == "" and changelog[2].startswith("  * ")
          and f" -- {maintainer}  {signed}" in changelog, repr(changelog))
    # The copyright file in the machine-readable format, with the licence
    # of LICENSE word for word (Debian's name for it is Expat).
    check("copyright format", copyright.startswith(
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"), repr(copyright[:80]))
    paragraphs = copyright.split("\n\n")
    files = paragraphs[1].split("\n") if len(paragraphs) == 2 else []
    check("copyright paragraphs", files[:3] == ["Files: *", "Copyright: " + holder_line[len("Copyright (c) "):],
                                                "License: Expat"], repr(paragraphs))
    text = [l[1:] if l != " ." else "" for l in files[3:] if l]
    check("copyright licence text as in LICENSE", text == licence_body and all(
        l.startswith(" ") for l in files[3:] if l), repr(text[:2]))
    check("copyright contact", f"Upstream-Contact: {maintainer}\n" in paragraphs[0], repr(paragraphs[0]))
    for field, value in (("Package", "velkor"), ("Version", "2.02")):
        p = run(["dpkg-deb", "-f", deb, field])
        check("deb " + field, p.stdout.decode().strip() == value, p.stdout)
    blob = read(deb)
    at = 8  # the ar members' headers: name, then the date at 16..28
    while at + 60 <= len(blob):
        header = blob[at:at + 60]
        check("deb member date " + header[:16].decode().strip(), int(header[16:28]) == source_epoch, header[16:28])
        at += 60 + int(header[48:58]) + (int(header[48:58]) & 1)
    for part in ("--fsys-tarfile", "--ctrl-tarfile"):
        p = run(["dpkg-deb", part, deb])
        with tarfile.open(fileobj=io.BytesIO(p.stdout)) as tar:
            for member in tar.getmembers():
                check("deb date " + member.name, member.mtime == source_epoch, member.mtime)
    p = run(["dpkg-deb", "-f", deb, "Depends"])
    check("deb depends on ncurses", b"libncursesw6" in p.stdout, p.stdout)

    # lintian as a Debian user runs it: not one error or warning.
    p = run(["bash", "-c", '. "$1/scripts/packages.sh" && install_packages package_test lintian', "-", SOURCE],
            timeout=600)
    check("lintian installed", p.returncode == 0 and shutil.which("lintian"), p.stderr.decode())
    if shutil.which("lintian"):
        p = run(["lintian", "--no-cfg", "--fail-on", "error,warning", deb], cwd=work)
        said = [l for l in p.stdout.decode("utf-8", "replace").splitlines() if l[:2] in ("E:", "W:")]
        check("lintian", p.returncode == 0 and not said, "\n".join(said) or p.stderr.decode())

    # Made again elsewhere, at another time of day in another zone: the same bytes.
    again = os.path.join(work, "again")
    p = run([os.path.join(SOURCE, "scripts", "package.sh"), "--build", BUILD, "--out", again, "--no-build"],
            env=dict(os.environ, TZ="America/New_York"))
    check("package.sh again", p.returncode == 0, p.stderr.decode())
    for name in made:
        other = os.path.join(again, name)
        check("same bytes again: " + name, os.path.exists(other) and read(other) == read(os.path.join(dist, name)))
finally:
    shutil.rmtree(work, ignore_errors=True)

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("package_test: all checks passed")
