#!/usr/bin/env python3
"""Success rates of full reads and full writes over a lossy cable.

Runs trelkctl against trelk-radio-sim processes that lose or corrupt answer bytes at a given
rate, each run with its own seed, cable directory and runtime directory, and prints for every
fault and every transfer how many runs succeeded and whether every failure failed cleanly
(exit 1, an error line, no success line, no output file left by a failed read).

    bench/link/loss_rates.py --build build [--runs 100] [--jobs 4] [--rate 0.01]

Not a test: the figures depend on the seeds and are reported, not asserted.
"""

import argparse
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile
import time

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
IMAGE = os.path.join(SOURCE, "data", "sim", "display-4w.img")
PROFILE = os.path.join(SOURCE, "data", "profiletemplate", "KUD41904.ky0")
SUCCESS = {"read": "Read Successfully!", "write": "Write Successfully!"}


def one_run(build, transfer, fault, seed):
    """Runs one transfer; returns (succeeded, clean, seconds, last error line)."""
    work = tempfile.mkdtemp(prefix="trelk-loss-")
    try:
        cables = os.path.join(work, "cables")
        runtime = os.path.join(work, "run")
        os.mkdir(cables, 0o700)
        os.mkdir(runtime, 0o700)
        socket = os.path.join(cables, "radio0")
        sim = subprocess.Popen(
            [os.path.join(build, "sim", "trelk-radio-sim"), "--image", IMAGE, "--socket", socket,
             "--fault", fault, "--seed", str(seed)],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            deadline = time.time() + 10
            while not os.path.exists(socket + ".desc") and time.time() < deadline:
                time.sleep(0.01)
            env = dict(os.environ, TRELK_CABLE="sim:" + cables, XDG_RUNTIME_DIR=runtime,
                       XDG_CONFIG_HOME=os.path.join(work, "config"),
                       TRELK_MACHINE_CONFIG=os.path.join(build, "machine.conf"))
            env.pop("TRELK_PASSWORD", None)
            output = os.path.join(work, "read.ky0")
            args = ["read", "-o", output] if transfer == "read" else ["--yes", "write", PROFILE]
            start = time.time()
            try:
                done = subprocess.run([os.path.join(build, "cli", "trelkctl")] + args, env=env,
                                      stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                      timeout=180)
                code, err = done.returncode, done.stderr
            except subprocess.TimeoutExpired:
                code, err = -1, "hung"
            seconds = time.time() - start
        finally:
            sim.terminate()
            sim.wait()
        ok = code == 0 and SUCCESS[transfer] in err
        lines = [line for line in err.splitlines() if line.startswith("trelkctl:")]
        clean = ok or (code == 1 and bool(lines) and SUCCESS[transfer] not in err
                       and (transfer != "read" or not os.path.exists(output)))
        return ok, clean, seconds, f"seed {seed}: " + (lines[-1] if lines else err.strip()[-200:])
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(SOURCE, "build"))
    parser.add_argument("--runs", type=int, default=100)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--rate", default="0.01")
    options = parser.parse_args()
    build = os.path.abspath(options.build)

    faults = ["drop-rate:" + options.rate, "corrupt-rate:" + options.rate]
    print(f"{'fault':<20} {'transfer':<8} {'succeeded':>10} {'clean failures':>15} {'mean s':>7}")
    all_clean = True
    for fault in faults:
        for transfer in ("read", "write"):
            with concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
                results = list(pool.map(lambda seed: one_run(build, transfer, fault, seed),
                                        range(1, options.runs + 1)))
            succeeded = sum(1 for r in results if r[0])
            failed = [r for r in results if not r[0]]
            clean = sum(1 for r in failed if r[1])
            mean = sum(r[2] for r in results) / len(results)
            print(f"{fault:<20} {transfer:<8} {succeeded:>6}/{len(results):<3} "
                  f"{clean:>8}/{len(failed):<6} {mean:>7.2f}")
            for r in failed:
                print(f"    failure ({'clean' if r[1] else 'NOT CLEAN'}): {r[3]}")
            all_clean = all_clean and clean == len(failed)
    return 0 if all_clean else 1


if __name__ == "__main__":
    sys.exit(main())
