#!/usr/bin/env python3
"""Checks where an installation puts Trelk's files.

    check_installation.py install CMAKE BUILD   cmake --install BUILD to a temporary prefix
    check_installation.py deb CPACK BUILD       cpack -G DEB from BUILD, listed with dpkg-deb

Exit status 0 when every check holds; every failed check is printed.
"""

import os
import subprocess
import sys
import tempfile

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED: " + what)


def common(paths, prefix, etc):
    """The layout shared by both: paths are relative to the root of the tree."""
    for program in ("trelkctl", "trelk-radio-sim", "trelk-vbscript"):
        check(f"{prefix}/bin/{program}" in paths, f"{prefix}/bin/{program} installed")
        check(f"{prefix}/share/man/man1/{program}.1" in paths, f"manual page of {program}")
    check(f"{prefix}/share/bash-completion/completions/trelkctl" in paths, "bash completion of trelkctl")
    check(f"{prefix}/share/doc/trelk/copyright" in paths, "the licence")
    check(f"{etc}/trelk/machine.conf" in paths, f"the machine configuration in {etc}/trelk")
    rules = [p for p in paths if p.endswith("70-trelk-cable.rules")]
    check(rules == [f"{prefix}/lib/udev/rules.d/70-trelk-cable.rules"], f"the udev rule once, in lib/udev/rules.d: {rules}")
    scripts = [p for p in paths if p.endswith(".py")]
    check(not scripts, f"no development scripts: {scripts}")
    check(f"{prefix}/share/trelk/lib/Region.stv" in paths, "the installation data")


def install(cmake, build):
    with tempfile.TemporaryDirectory(prefix="trelk-install-") as root:
        done = subprocess.run([cmake, "--install", build, "--prefix", root], capture_output=True, text=True)
        check(done.returncode == 0, "cmake --install succeeds: " + done.stderr[-500:])
        paths = set()
        for top, _, files in os.walk(root):
            for name in files:
                paths.add("/" + os.path.relpath(os.path.join(top, name), root))
        common(paths, "", "/etc")
        with open(os.path.join(build, "install_manifest.txt")) as manifest:
            listed = set(line.strip() for line in manifest)
        check(os.path.join(root, "etc/trelk/machine.conf") in listed, "the machine configuration is in the manifest")
        with open(os.path.join(root, "etc/trelk/machine.conf")) as conf:
            check(f'"InstallPath"=string:"{root}/share/trelk"' in conf.read(), "InstallPath names the prefix")
        # The installed program finds its installation beside itself.
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(root, "home-config"))
        env.pop("TRELK_MACHINE_CONFIG", None)
        info = subprocess.run([os.path.join(root, "bin/trelkctl"), "info"], capture_output=True, text=True, env=env)
        check(f"Install path:             {root}/share/trelk" in info.stdout,
              "the installed trelkctl uses its installation: " + info.stdout + info.stderr)


def deb(cpack, build):
    with tempfile.TemporaryDirectory(prefix="trelk-deb-") as out:
        done = subprocess.run([cpack, "-G", "DEB", "-B", out, "--config", os.path.join(build, "CPackConfig.cmake"),
                               "-D", "CPACK_PACKAGING_INSTALL_PREFIX=/usr"], capture_output=True, text=True)
        check(done.returncode == 0, "cpack -G DEB succeeds: " + done.stdout[-500:] + done.stderr[-500:])
        packages = [name for name in os.listdir(out) if name.endswith(".deb")]
        check(len(packages) == 1, f"one package: {packages}")
        if not packages:
            return
        package = os.path.join(out, packages[0])
        listing = subprocess.run(["dpkg-deb", "-c", package], capture_output=True, text=True).stdout
        paths = set()
        for line in listing.splitlines():
            name = line.split()[-1]
            if not name.endswith("/"):
                paths.add(name[1:] if name.startswith("./") else name)
        common(paths, "/usr", "/etc")
        fields = subprocess.run(["dpkg-deb", "-f", package], capture_output=True, text=True).stdout
        for library in ("libxml2", "libxslt1.1", "libftdi1-2"):
            check(library in fields, f"depends on {library}: {fields}")
        conffiles = subprocess.run(["dpkg-deb", "--ctrl-tarfile", package], capture_output=True).stdout
        check(b"conffiles" in conffiles, "the machine configuration is a conffile")
        extracted = os.path.join(out, "root")
        subprocess.run(["dpkg-deb", "-x", package, extracted], check=True)
        for program in ("trelkctl", "trelk-radio-sim", "trelk-vbscript"):
            with open(os.path.join(extracted, "usr/bin", program), "rb") as binary:
                check(b".symtab" not in binary.read(), f"{program} is stripped")


def main():
    mode, tool, build = sys.argv[1:4]
    (install if mode == "install" else deb)(tool, build)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
