#!/usr/bin/env python3
"""The vault's save and login as a page makes them, through the headless driver.

Lives a profile through the driver's page calls (the chooser's list, the
first grid, the first login), then times, each in a driver process of its
own, with the vault that bench/vault_peer.py builds:
  - a login on the empty vault, which is the key derivation alone;
  - a save of the vault (save_user_data), repeated;
  - a login on the saved vault; its answer, the vault's part of a login, is
    that time minus the login on the empty vault.
A call's time runs from the first byte of its line written to the driver to
the last byte of its answer line read. Reports the medians and each driver
process's peak resident memory (getrusage of the ended child).

    driver_vault.py DRIVER ENTRIES [REPETITIONS]
"""
import fcntl
import json
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from vault_peer import compact, record_text

ACCOUNT_ID = "b0e2c1d4a5f60123456789abcdef0123456789abcdef0123456789abcdef0123"
PICTURE_LENGTH = 12000
PIPE_BYTES = 1 << 20
BASE64_ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"


def grid_pictures():
    generator = random.Random(1)
    return ["".join(generator.choice(BASE64_ALPHABET) for _ in range(PICTURE_LENGTH)) for _ in range(9)]


class Driver:
    """One driver process in the base folder, answering one call at a time."""

    def __init__(self, driver, base):
        self.process = subprocess.Popen([driver], cwd=base, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        # Pipes as wide as the system allows: a vault's line of tens of
        # megabytes then crosses in fewer turns.
        for pipe in (self.process.stdin, self.process.stdout):
            try:
                fcntl.fcntl(pipe.fileno(), fcntl.F_SETPIPE_SZ, PIPE_BYTES)
            except OSError:
                pass

    def call(self, command, data=None):
        call = {"cmd": command}
        if data is not None:
            call["args"] = {"data": data}
        line = (compact(call) + "\n").encode()
        start = time.perf_counter()
        self.process.stdin.write(line)
        self.process.stdin.flush()
        answer = self.process.stdout.readline()
        elapsed = time.perf_counter() - start
        if not answer.startswith(b'{"answer":'):
            raise RuntimeError(f"{command} gave {answer[:200]!r}")
        return answer, elapsed

    def close(self):
        """Ends the driver; its peak resident memory in megabytes."""
        self.process.stdin.close()
        _, status, usage = os.wait4(self.process.pid, 0)
        self.process.stdout.close()
        if status != 0:
            raise RuntimeError(f"the driver ended with status {status}")
        return usage.ru_maxrss / 1024


def expect(driver, command, data, expected):
    answer, _ = driver.call(command, data)
    if json.loads(answer)["answer"] != expected:
        raise RuntimeError(f"{command} answered {answer[:200]!r}")


def enter_account(driver):
    expect(driver, "root_set", None, "set")
    expect(driver, "initial_startup_profile", None, "set")
    driver.call("load_profile")
    expect(driver, "select_profile", ACCOUNT_ID, "success")


def login_request(grid):
    return compact({"folder": "settings", "pass": [grid[0], grid[4], grid[8], grid[2]]})


def prepare_account(driver_path, base, grid):
    """A profile with its first grid and first login: its vault is empty."""
    driver = Driver(driver_path, base)
    expect(driver, "root_set", None, "set")
    expect(driver, "initial_startup_profile", None, "set")
    accounts = {"accounts": [{"name": "Bench", "image": "", "id": ACCOUNT_ID}]}
    expect(driver, "change_profile", compact(accounts), "success")
    expect(driver, "select_profile", ACCOUNT_ID, "success")
    expect(driver, "initial_startup", None, "new")
    grid_export = {"size": 3, "images": [{"base64Grid": grid}], "hardware_key": 0}
    expect(driver, "profile_export_image", compact(grid_export), "success")
    first, _ = driver.call("pass_gen_one", login_request(grid))
    if not first.startswith(b'{"answer":"{\\"mode\\":\\"FIRST\\"'):
        raise RuntimeError("the first login did not open the vault")
    driver.close()


def timed_logins(driver_path, base, grid, repetitions):
    """The logins' median time and the process's peak."""
    driver = Driver(driver_path, base)
    enter_account(driver)
    times = []
    for _ in range(repetitions):
        answer, elapsed = driver.call("pass_gen_one", login_request(grid))
        if not answer.startswith(b'{"answer":"{\\"mode\\":\\"NORM\\"'):
            raise RuntimeError(f"the login gave {answer[:200]!r}")
        times.append(elapsed)
    return statistics.median(times), driver.close()


def timed_saves(driver_path, base, grid, text, repetitions):
    """The saves' median time and the process's peak, after a login."""
    driver = Driver(driver_path, base)
    enter_account(driver)
    driver.call("pass_gen_one", login_request(grid))
    times = []
    for _ in range(repetitions):
        answer, elapsed = driver.call("save_user_data", text)
        if json.loads(answer)["answer"] != "success":
            raise RuntimeError(f"the save gave {answer[:200]!r}")
        times.append(elapsed)
    return statistics.median(times), driver.close()


def main():
    driver_path, entries = os.path.abspath(sys.argv[1]), int(sys.argv[2])
    repetitions = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    grid = grid_pictures()
    text = record_text(entries)
    base = tempfile.mkdtemp(prefix="tq-driver-bench-")
    try:
        prepare_account(driver_path, base, grid)
        empty, _ = timed_logins(driver_path, base, grid, repetitions)
        save, save_peak = timed_saves(driver_path, base, grid, text, repetitions)
        login, login_peak = timed_logins(driver_path, base, grid, repetitions)
        print(f"driver save {entries}: {save * 1e3:.0f} ms, peak {save_peak:.0f} MB; "
              f"login answer {entries}: {(login - empty) * 1e3:.0f} ms "
              f"(login {login * 1e3:.0f} ms, on the empty vault {empty * 1e3:.0f} ms), peak {login_peak:.0f} MB")
    finally:
        shutil.rmtree(base)


if __name__ == "__main__":
    main()
