#!/usr/bin/env python3
"""Known answers for the login-material tests, worked out apart from the C++ code.

Prints the values that tests/login/login_material_test.cpp and the material
part of tests/login/login_keys_test.cpp pin. Only the standard library is
used: Python's own string slicing cuts the entries by characters (code
points) and hashlib gives each piece's SHA-512.

    python3 tests/login/login_material_vectors.py
"""

import hashlib
from functools import reduce

ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"


def sample_picture(length, seed):
    """login_samples.hpp's picture-like text: a 64-bit LCG, top six bits per step."""
    text = []
    for _ in range(length):
        seed = (seed * 6364136223846793005 + 1442695040888963407) % 2**64
        text.append(ALPHABET[seed >> 58])
    return "".join(text)


def login_material(entries):
    """Piece length, the ascending piece numbers and their XOR."""
    piece_length = 10000 // len(entries)
    numbers = [
        int(hashlib.sha512(entry[start : start + piece_length].encode("utf-8")).hexdigest(), 16)
        for entry in entries
        for start in range(0, len(entry), piece_length)
    ]
    return piece_length, sorted(numbers), reduce(lambda a, b: a ^ b, numbers, 0)


def print_hex_rows(numbers):
    for number in numbers:
        digits = "%0128x" % number
        print('    "%s"\n    "%s"' % (digits[:64], digits[64:]))


def main():
    # One picture cut into 3333 + 3333 + 334 characters, a text of one-, two-
    # and four-byte characters cut into 3333 + 69, and an empty entry.
    mixed = "x\u00e9\U0001F600" * 1134
    piece_length, numbers, origin = login_material([sample_picture(7000, 1), mixed, ""])
    print("login_material_test.cpp: piece length", piece_length, "pieces", len(numbers))
    print("full_chunk, ascending, as hex:")
    print_hex_rows(numbers)
    print("hash_one_origin as hex:")
    print_hex_rows([origin])

    # login_samples.hpp's sample_entries().
    mixed = "x\u00e9\U0001F600" * 1400
    entries = [sample_picture(30000, 1), sample_picture(15000, 2), mixed]
    piece_length, numbers, origin = login_material(entries)
    print()
    print("login_keys_test.cpp: piece length", piece_length, "pieces", len(numbers))
    print("hash_one_origin as decimal:", origin)


if __name__ == "__main__":
    main()
