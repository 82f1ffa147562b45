#!/usr/bin/env python3
"""The plain peer of the vault benchmark.

Does what write_vault and read_vault do, with Python's json module and the
cryptography package: the same vault (bench/vault_file.cpp makes it), the
same sealing of every login's password fields and every secure item, the
same key and nonce texts, and the same fsynced replacement of the two files
(temporary files, a rename list, the renames). Reports the median time per
call and per entry, and the process's peak resident memory during the calls.

    vault_peer.py write|read ENTRIES [REPETITIONS]
"""
import gc
import hashlib
import json
import os
import shutil
import statistics
import sys
import tempfile
import time

from cryptography.hazmat.primitives.ciphers.aead import AESGCM

ASSOCIATED_DATA = b"Tarvolin Quellars sealed text v1"
PASSWORD_FIELDS = ["passLength", "passLengthOld", "complexity", "complexityOld",
                   "pass", "passOld", "salt", "saltOld"]
VAULT_KEY = "vault key material"
SECURE_KEY = "secure key material"


def compact(value):
    return json.dumps(value, ensure_ascii=False, separators=(",", ":"))


def login(n):
    return {"title": f"Site {n}", "url": f"https://login.example{n}.org/account",
            "username": f"user{n}@mail.example", "passLength": 16, "passLengthOld": 12,
            "complexity": 3, "complexityOld": 2, "pass": chr(ord("a") + n % 26) * 32,
            "passOld": "b" * 24, "salt": "c" * 64, "saltOld": "d" * 64, "uid": str(1000000 + n)}


def note(n):
    return {"secure": "1" if n % 2 == 0 else "0", "title": f"Note {n}", "body": "n" * 200,
            "uid": str(2000000 + n)}


def card(n):
    return {"secure": "1", "name": f"Card holder {n}", "number": "4111111111111111",
            "expiry": "12/30", "cvv": "123", "uid": str(3000000 + n)}


def record_text(entries):
    logins, cards = entries * 5 // 11, entries // 11
    notes = entries - logins - cards
    return compact({"passwords": [login(n) for n in range(logins)],
                    "payment": [card(n) for n in range(cards)],
                    "identification": {"passports": [], "driversLicence": [], "passCard": []},
                    "notes": [note(n) for n in range(notes)]})


def digest_prefix(text, size):
    return hashlib.sha256(text.encode()).hexdigest()[:size].encode()


def encrypt_text(key_material, plaintext):
    initialisation_text = os.urandom(1024)[:64].hex()
    data = plaintext.encode()
    sealed = AESGCM(digest_prefix(key_material, 32)).encrypt(
        digest_prefix(initialisation_text, 12), data, ASSOCIATED_DATA)
    return [sealed[:-16].hex(), initialisation_text, sealed[-16:].hex(), str(len(data))]


def decrypt_text(key_material, ciphertext, initialisation_text, tag, length):
    data = bytes.fromhex(ciphertext)
    if len(data) != length:
        raise ValueError("length does not match")
    return AESGCM(digest_prefix(key_material, 32)).decrypt(
        digest_prefix(initialisation_text, 12), data + bytes.fromhex(tag), ASSOCIATED_DATA).decode()


def without_fields(login_entry):
    """The login without its eight fields, each removal moving the last key into the gap."""
    keys = list(login_entry)
    for field in PASSWORD_FIELDS:
        if field in keys:
            at = keys.index(field)
            last = keys.pop()
            if at < len(keys):
                keys[at] = last
    return {key: login_entry[key] for key in keys}


def seal_list(items):
    if not isinstance(items, list):
        return items
    for at, item in enumerate(items):
        if not isinstance(item["secure"], str):
            raise ValueError("secure is no string")
        if item["secure"] == "1":
            items[at] = encrypt_text(SECURE_KEY, compact(item))
    return items


def open_list(items):
    if not isinstance(items, list):
        return items
    for at, item in enumerate(items):
        if isinstance(item, list):
            items[at] = json.loads(decrypt_text(SECURE_KEY, item[0], item[1], item[2], int(item[3])))
    return items


def walk(record, login_step, list_step):
    for key, value in record.items():
        if key == "passwords":
            record[key] = [login_step(entry) for entry in value]
        elif key == "identification":
            for member in value:
                value[member] = list_step(value[member])
        else:
            record[key] = list_step(value)


def seal_login(entry):
    if not isinstance(entry, dict):
        return entry
    fields = [entry.get(field) for field in PASSWORD_FIELDS]
    entry["encrypted"] = dict(zip(["ciphertext", "iv", "tag", "len"], encrypt_text(SECURE_KEY, compact(fields))))
    return without_fields(entry)


def open_login(entry):
    sealed = entry["encrypted"]
    values = json.loads(decrypt_text(SECURE_KEY, sealed["ciphertext"], sealed["iv"], sealed["tag"],
                                     int(sealed["len"])))
    keys = list(entry)
    at = keys.index("encrypted")
    last = keys.pop()
    if at < len(keys):
        keys[at] = last
    opened = {key: entry[key] for key in keys}
    opened.update(zip(PASSWORD_FIELDS, values))
    return opened


def write_synced(path, text):
    with open(path, "w", encoding="utf-8") as file:
        file.write(text)
        file.flush()
        os.fsync(file.fileno())


def sync_folder(folder):
    handle = os.open(folder, os.O_RDONLY | os.O_DIRECTORY)
    try:
        os.fsync(handle)
    finally:
        os.close(handle)


def replace_together(folder, files):
    renames = []
    for name, text in files:
        temporary = name + ".tmp-peer"
        write_synced(os.path.join(folder, temporary), text)
        renames.append([temporary, name])
    write_synced(os.path.join(folder, "replacing.tmp-list"), compact(renames))
    sync_folder(folder)
    for temporary, name in renames:
        os.rename(os.path.join(folder, temporary), os.path.join(folder, name))
    sync_folder(folder)
    os.unlink(os.path.join(folder, "replacing.tmp-list"))
    sync_folder(folder)


def read_file(path):
    with open(path, encoding="utf-8") as file:
        return file.read()


def write_vault(settings, text):
    record = json.loads(text)
    walk(record, seal_login, seal_list)
    ciphertext, initialisation_text, tag, length = encrypt_text(VAULT_KEY, compact(record))
    profile = json.loads(read_file(os.path.join(settings, "profile.json")))
    profile.update({"iv": initialisation_text, "tag": tag, "len": int(length),
                    "extensionVer": profile["extensionVer"] + 1})
    replace_together(settings, [("credentials.json", compact({"data": ciphertext})),
                                ("profile.json", compact(profile))])


def read_vault(settings):
    profile = json.loads(read_file(os.path.join(settings, "profile.json")))
    credentials = json.loads(read_file(os.path.join(settings, "credentials.json")))
    record = json.loads(decrypt_text(VAULT_KEY, credentials["data"], profile["iv"], profile["tag"], profile["len"]))
    walk(record, open_login, open_list)
    return compact(record)


def status_megabytes(field):
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1]) / 1024
    return 0.0


def main():
    operation, entries = sys.argv[1], int(sys.argv[2])
    repetitions = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    base = tempfile.mkdtemp(prefix="tq-peer-")
    try:
        settings = os.path.join(base, "settings")
        os.mkdir(settings)
        write_synced(os.path.join(settings, "profile.json"),
                     '{"id":"bench","iv":"0","tag":"0","len":0,"extensionVer":0}')
        text = record_text(entries)
        if operation == "read":
            write_vault(settings, text)
            text = None
        gc.collect()
        with open("/proc/self/clear_refs", "w") as clear:
            clear.write("5")
        held = status_megabytes("VmRSS")
        times = []
        for _ in range(repetitions):
            start = time.perf_counter()
            if operation == "write":
                write_vault(settings, text)
            else:
                read_vault(settings)
            times.append(time.perf_counter() - start)
        median = statistics.median(times)
        print(f"peer {operation} {entries}: {median * 1e3:.0f} ms, {median / entries * 1e6:.1f} us/entry, "
              f"held {held:.0f} MB, peak {status_megabytes('VmHWM'):.0f} MB")
    finally:
        shutil.rmtree(base)


if __name__ == "__main__":
    main()
