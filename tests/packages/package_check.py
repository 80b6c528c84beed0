#!/usr/bin/env python3
"""Every Debian package the build used is named in scripts/install-deps.sh, or comes with one
named there: the check that fails on this machine before a fresh one does.

    package_check.py BUILD_DIR SOURCE_DIR

What the build used, read from the build folder itself:
  - the headers the compiler read (the dependency files it wrote beside each object, *.o.d);
  - the compilers and the libraries linked by path (each target's link.txt);
  - the libraries the built programs load (ldd on every ELF file of the build);
  - the pkg-config modules CMake asked for (CMakeCache.txt), as their .pc files.
Each file outside the source and build folders is traced to its package (dpkg -S). A package
that is neither listed (install-deps.sh --list) nor a dependency, direct or not, of a listed
one (Depends and Pre-Depends of the installed packages, virtual names through Provides)
fails the check, named with a file of it that the build used. What the build asks for by
name (a pkg-config module, a library on a link line, a find_package configuration) must come
from a package the script names itself: that it comes today with another is an accident of
that package's dependencies. A file no package owns fails too: a fresh machine would not
have it either.
"""

import os
import platform
import re
import subprocess
import sys


def used_files(build, source):
    """(every file the build used, those of them it asked for by name)"""
    files, named = set(), set()
    for folder, _, names in os.walk(build):
        for name in names:
            path = os.path.join(folder, name)
            if name.endswith(".o.d"):
                with open(path, errors="replace") as f:
                    # make syntax: "target: dep dep \" lines, spaces in names escaped
                    text = f.read().replace("\\\n", " ")
                for word in re.split(r"(?<!\\)\s+", text.split(":", 1)[-1]):
                    if word.startswith("/"):
                        files.add(word.replace("\\ ", " "))
            elif name == "link.txt":
                with open(path) as f:
                    for word in f.read().split():
                        if word.startswith("/"):
                            files.add(word)
                            # the development files' lib*.so and lib*.a; a versioned .so
                            # comes from a package configuration, named already
                            if re.match(r"lib.*\.(a|so)$", os.path.basename(word)):
                                named.add(word)
            elif is_elf(path):
                files.update(loaded_libraries(path))
    named.update(pkg_config_files(build))
    named.update(package_configs(build))
    named.update(sanitizer_runtimes(build))
    files.update(named)
    inside = tuple(os.path.realpath(p) + os.sep for p in (build, source))

    def outside(f):
        return (not os.path.realpath(f).startswith(inside) and not f.startswith(inside)
                and os.path.isfile(f))
    return {f for f in files if outside(f)}, {f for f in named if outside(f)}


def is_elf(path):
    if os.path.islink(path) or not os.path.isfile(path):
        return False
    if not (os.access(path, os.X_OK) or ".so" in os.path.basename(path)):
        return False
    with open(path, "rb") as f:
        return f.read(4) == b"\x7fELF"


def loaded_libraries(path):
    run = subprocess.run(["ldd", path], capture_output=True, text=True)
    return re.findall(r"=> (/\S+)", run.stdout)


def pkg_config_files(build):
    modules = []
    with open(os.path.join(build, "CMakeCache.txt")) as f:
        for line in f:
            if line.startswith("__pkg_config_arguments_"):
                args = line.split("=", 1)[1].strip().split(";")
                modules += [a for a in args if a not in ("REQUIRED", "QUIET", "IMPORTED_TARGET",
                                                         "GLOBAL", "NO_CMAKE_PATH",
                                                         "NO_CMAKE_ENVIRONMENT_PATH")]
    files = []
    for module in modules:
        name = re.split(r"[<>=]", module)[0]
        run = subprocess.run(["pkg-config", "--variable=pcfiledir", name],
                             capture_output=True, text=True)
        if run.returncode == 0 and run.stdout.strip():
            files.append(os.path.join(run.stdout.strip(), name + ".pc"))
    return files


def package_configs(build):
    """The configuration files of the packages find_package found (their NAME_DIR)."""
    files = []
    with open(os.path.join(build, "CMakeCache.txt")) as f:
        for line in f:
            m = re.match(r"[A-Za-z0-9_]+_DIR:PATH=(/.*)$", line.strip())
            if m and os.path.isdir(m.group(1)):
                files += [os.path.join(m.group(1), n) for n in os.listdir(m.group(1))
                          if n.endswith(("Config.cmake", "-config.cmake"))]
    return files


def cache_value(build, name):
    with open(os.path.join(build, "CMakeCache.txt")) as f:
        for line in f:
            if line.startswith(name + ":"):
                return line.split("=", 1)[1].strip()
    return ""


# KIT_SANITIZE -> the runtimes the compiler links for it
SANITIZER_RUNTIMES = {"address": ["asan", "ubsan_standalone"], "thread": ["tsan"],
                      "fuzzer": ["fuzzer", "asan", "ubsan_standalone"]}


def sanitizer_runtimes(build):
    """A sanitized build's runtimes, which the compiler links by itself (-fsanitize): no
    dependency file or link line names them."""
    names = SANITIZER_RUNTIMES.get(cache_value(build, "KIT_SANITIZE"), [])
    if not names:
        return []
    run = subprocess.run([cache_value(build, "CMAKE_CXX_COMPILER"), "--print-runtime-dir"],
                         capture_output=True, text=True)
    folder = run.stdout.strip()
    return [f"{folder}/libclang_rt.{n}-{platform.machine()}.a" for n in names] if folder else []


def owners(files):
    """file -> set of packages; a path dpkg does not know is tried resolved and across the
    merged /usr (Debian 12 ships some files under /lib, which ldd finds under /usr/lib)."""
    def candidates(path):
        seen = [path, os.path.realpath(path)]
        for p in list(seen):
            if p.startswith("/usr/"):
                seen.append(p[4:])
            else:
                seen.append("/usr" + p)
        return list(dict.fromkeys(seen))

    wanted = {f: candidates(f) for f in files}
    every = sorted({c for cs in wanted.values() for c in cs})
    found = {}
    for start in range(0, len(every), 200):
        run = subprocess.run(["dpkg", "-S"] + every[start:start + 200],
                             capture_output=True, text=True)
        for line in run.stdout.splitlines():
            if line.startswith("diversion "):
                continue
            packages, _, path = line.rpartition(": ")
            found.setdefault(path, set()).update(
                p.strip().split(":")[0] for p in packages.split(","))
    # The first form dpkg knows: a -dev package's lib*.so symlink is its own, not the
    # library package's that owns the file it points to.
    return {f: next((found[c] for c in cs if c in found), set()) for f, cs in wanted.items()}


def closure(listed):
    """The listed packages and everything they depend on, through installed packages."""
    run = subprocess.run(["dpkg-query", "-W", "-f",
                          "${Package}\t${db:Status-Abbrev}\t${Depends}, ${Pre-Depends}\t"
                          "${Provides}\n"], capture_output=True, text=True, check=True)
    depends, providers = {}, {}
    name = re.compile(r"^\s*([^\s:(]+)")
    for line in run.stdout.splitlines():
        package, status, deps, provides = line.split("\t")
        if not status.startswith("ii"):
            continue
        depends[package] = [m.group(1) for alt in deps.replace("|", ",").split(",")
                            if (m := name.match(alt))]
        providers.setdefault(package, set()).add(package)
        for p in provides.split(","):
            if m := name.match(p):
                providers.setdefault(m.group(1), set()).add(package)
    seen, todo = set(), list(listed)
    while todo:
        for package in providers.get(todo.pop(), ()):
            if package not in seen:
                seen.add(package)
                todo += depends.get(package, [])
    return seen


def main():
    build, source = sys.argv[1], sys.argv[2]
    listed = subprocess.run(["bash", os.path.join(source, "scripts/install-deps.sh"), "--list"],
                            capture_output=True, text=True, check=True).stdout.split()
    brought = closure(listed)
    files, named = used_files(build, source)
    owned = owners(files)
    missing, unnamed, unowned = {}, {}, []
    for f, packages in sorted(owned.items()):
        if not packages:
            unowned.append(f)
        elif not packages & brought:
            for p in packages:
                missing.setdefault(p, f)
        elif f in named and not packages & set(listed):
            for p in packages:
                unnamed.setdefault(p, f)
    for package, example in sorted(missing.items()):
        print(f"package_check: {package} is used by the build ({example}) but "
              f"scripts/install-deps.sh neither names it nor a package that brings it in")
    for package, example in sorted(unnamed.items()):
        print(f"package_check: {package} is asked for by the build ({example}) but "
              f"scripts/install-deps.sh does not name it (it comes only with another package)")
    for f in unowned:
        print(f"package_check: {f} is used by the build but belongs to no Debian package")
    print(f"package_check: {len(files)} files the build used, from "
          f"{len({p for ps in owned.values() for p in ps})} packages")
    return 1 if missing or unnamed or unowned else 0


if __name__ == "__main__":
    sys.exit(main())
