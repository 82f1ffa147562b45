#!/usr/bin/env python3
"""The vault's save and login as a page makes them, through the headless driver.

Lives two profiles through the driver's page calls (the chooser's list, the
first grid, the first login), the same grid in both, and saves the vault
that bench/vault_peer.py builds into the second; then times, each in a
driver process of its own:
  - a save of the vault (save_user_data) into the first profile, repeated;
  - logins into the two profiles, one after the other in a driver process
    of their own, repeated: the login's answer, the vault's part of a
    login, is a login on the saved vault minus the login on the empty vault
    just before it (their key derivations are alike), the median of those
    differences.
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

EMPTY_ID = "b0e2c1d4a5f60123456789abcdef0123456789abcdef0123456789abcdef0123"
SAVED_ID = "c1f3d2e5b6a70123456789abcdef0123456789abcdef0123456789abcdef0123"
PICTURE_LENGTH = 12000
PIPE_BYTES = 1 << 20
BASE64_ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"


def grid_pictures():
    generator = random.Random(1)
    return ["".join(generator.choice(BASE64_ALPHABET) for _ in range(PICTURE_LENGTH)) for _ in range(9)]


class Driver:
    """One driver process in the base folder, answering one call at a time."""

    def __init__(self, driver, base):
        self.process = subprocess.Popen([driver], cwd=base, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        bufsize=PIPE_BYTES)
        # Pipes as wide as the system allows, read and written through
        # buffers as wide: a vault's line of tens of megabytes then crosses
        # in fewer turns.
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

    def expect(self, command, data, expected):
        answer, elapsed = self.call(command, data)
        if json.loads(answer)["answer"] != expected:
            raise RuntimeError(f"{command} answered {answer[:200]!r}")
        return elapsed

    def close(self):
        """Ends the driver; its peak resident memory in megabytes."""
        self.process.stdin.close()
        _, status, usage = os.wait4(self.process.pid, 0)
        self.process.stdout.close()
        if status != 0:
            raise RuntimeError(f"the driver ended with status {status}")
        return usage.ru_maxrss / 1024


def login_request(grid):
    return compact({"folder": "settings", "pass": [grid[0], grid[4], grid[8], grid[2]]})


def start_in_chooser(driver):
    driver.expect("root_set", None, "set")
    driver.expect("initial_startup_profile", None, "set")
    driver.call("load_profile")


def enter_account(driver, account):
    start_in_chooser(driver)
    driver.expect("select_profile", account, "success")


def login(driver, grid, mode):
    """A login into the profile entered; its time."""
    answer, elapsed = driver.call("pass_gen_one", login_request(grid))
    if not answer.startswith(b'{"answer":"{\\"mode\\":\\"' + mode.encode()):
        raise RuntimeError(f"the login gave {answer[:200]!r}")
    return elapsed


def login_and_leave(driver, account, grid):
    """Enters the profile, logs in and goes back to the start; the login's time."""
    enter_account(driver, account)
    elapsed = login(driver, grid, "NORM")
    driver.expect("back_to_profile", None, "success")
    return elapsed


def prepare_accounts(driver_path, base, grid, text):
    """Two profiles with their first grid and first login; the second holds the vault."""
    driver = Driver(driver_path, base)
    start_in_chooser(driver)
    accounts = {"accounts": [{"name": name, "image": "", "id": account}
                             for name, account in (("Empty", EMPTY_ID), ("Saved", SAVED_ID))]}
    driver.expect("change_profile", compact(accounts), "success")
    grid_export = compact({"size": 3, "images": [{"base64Grid": grid}], "hardware_key": 0})
    for account in (EMPTY_ID, SAVED_ID):
        driver.expect("select_profile", account, "success")
        driver.expect("initial_startup", None, "new")
        driver.expect("profile_export_image", grid_export, "success")
        login(driver, grid, "FIRST")
        driver.expect("back_to_profile", None, "success")
        start_in_chooser(driver)
    driver.expect("select_profile", SAVED_ID, "success")
    login(driver, grid, "NORM")
    driver.expect("save_user_data", text, "success")
    driver.close()


def timed_answers(driver_path, base, grid, repetitions):
    """The median login answer, the logins' medians and the highest peak.

    Each pair of logins runs in a driver process of its own, as a program
    start is followed by a login."""
    empty, saved, peaks = [], [], []
    for _ in range(repetitions):
        driver = Driver(driver_path, base)
        empty.append(login_and_leave(driver, EMPTY_ID, grid))
        saved.append(login_and_leave(driver, SAVED_ID, grid))
        peaks.append(driver.close())
    answers = [full - bare for full, bare in zip(saved, empty)]
    return statistics.median(answers), statistics.median(saved), statistics.median(empty), max(peaks)


def timed_saves(driver_path, base, grid, text, repetitions):
    """The saves' median time and the process's peak, after a login."""
    driver = Driver(driver_path, base)
    enter_account(driver, EMPTY_ID)
    login(driver, grid, "NORM")
    times = [driver.expect("save_user_data", text, "success") for _ in range(repetitions)]
    return statistics.median(times), driver.close()


def main():
    driver_path, entries = os.path.abspath(sys.argv[1]), int(sys.argv[2])
    repetitions = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    grid = grid_pictures()
    text = record_text(entries)
    base = tempfile.mkdtemp(prefix="tq-driver-bench-")
    try:
        prepare_accounts(driver_path, base, grid, text)
        answer, login, empty, login_peak = timed_answers(driver_path, base, grid, repetitions)
        save, save_peak = timed_saves(driver_path, base, grid, text, repetitions)
        print(f"driver save {entries}: {save * 1e3:.0f} ms, peak {save_peak:.0f} MB; "
              f"login answer {entries}: {answer * 1e3:.0f} ms "
              f"(login {login * 1e3:.0f} ms, on the empty vault {empty * 1e3:.0f} ms), peak {login_peak:.0f} MB")
    finally:
        shutil.rmtree(base)


if __name__ == "__main__":
    main()
