#!/usr/bin/env python3
"""The plain peer of the page-call benchmark.

    page_call_peer.py line FILE   writes the call line of bench/page_call.cpp
    page_call_peer.py read        reads one line from standard input and
                                  parses it with the json module, then
                                  parses it and the same call as the
                                  window's bridge gets it five times more;
                                  prints the times
"""
import json
import statistics
import sys
import time

ARGUMENT_BYTES = 8 << 20


def compact(value):
    return json.dumps(value, ensure_ascii=False, separators=(",", ":"))


def user_data_text():
    text = ('{"passwords":[],"payment":[],"identification":{"passports":[],"driversLicence":[],'
            '"passCard":[]},"notes":[')
    notes = []
    size = len(text.encode())
    n = 0
    while size < ARGUMENT_BYTES:
        piece = compact({"secure": "0", "title": f"Note {n} \u00e9t\u00e9",
                         "body": 'line one "quoted"\nline two ' + "x" * 160, "uid": str(2000000 + n)})
        notes.append(piece)
        size += len(piece.encode()) + (1 if n > 0 else 0)
        n += 1
    return text + ",".join(notes) + "]}"


def main():
    if sys.argv[1] == "line":
        with open(sys.argv[2], "w", encoding="utf-8") as file:
            file.write(compact({"cmd": "get_random", "args": {"data": user_data_text()}}) + "\n")
        return
    start = time.perf_counter()
    line = sys.stdin.buffer.readline()
    read = time.perf_counter()
    call = json.loads(line)
    parsed = time.perf_counter()
    text = line.decode()
    message = compact({"id": 1, "call": "invoke", "payload": compact(call)})
    # Then each parse again, with the process warm, as the benchmark's own
    # repetitions run: the median of five.
    line_times, text_times, bridge_times = [], [], []
    for _ in range(5):
        line_times.append(timed(lambda: json.loads(line)))
        text_times.append(timed(lambda: json.loads(text)))
        bridge_times.append(timed(lambda: json.loads(json.loads(message)["payload"])))
    print(f"peer page call ({len(line) / (1 << 20):.1f} MB line): first read {(read - start) * 1e3:.0f} ms, "
          f"first parse {(parsed - read) * 1e3:.0f} ms; warm medians: parse {median_ms(line_times)} ms "
          f"(of the line decoded already: {median_ms(text_times)} ms), bridge message parse {median_ms(bridge_times)} ms")


def timed(step):
    start = time.perf_counter()
    step()
    return time.perf_counter() - start


def median_ms(times):
    return f"{statistics.median(times) * 1e3:.0f}"


if __name__ == "__main__":
    main()
