#!/bin/sh
# Everything measured beside the plain Python peer, in one run:
#  1. vault write and read at 2,200, 20,000 and 100,000 entries, each size
#     and call in a process of its own (the peak memory is the whole
#     process's), beside vault_peer.py;
#  2. the save and the login's answer as a page makes them, through the
#     headless driver (driver_vault.py), at 20,000 and 100,000 entries,
#     beside the peer's write and read: time and peak memory for both;
#     with a second build folder, its driver is measured in the same run
#     (before and after a change);
#  3. the 8 MB page call beside page_call_peer.py.
# The machine's load is printed before and after: the figures only compare
# within one run.
#
#   bench/run_against_peer.sh BUILD_FOLDER [REPETITIONS [OTHER_BUILD_FOLDER]]
set -eu
build=$1
repetitions=${2:-3}
other=${3:-}
here=$(dirname "$0")

uptime
for entries in 2200 20000 100000; do
    for call in Write Read; do
        "$build/bench/bench_vault_file" --benchmark_filter="BM_${call}Vault/${entries}/" \
            --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true 2>/dev/null |
            grep -E '_median' || true
        python3 "$here/vault_peer.py" "$(echo "$call" | tr 'WR' 'wr')" "$entries" "$repetitions"
    done
done

for entries in 20000 100000; do
    for driver_build in "$build" $other; do
        echo "$driver_build:"
        python3 "$here/driver_vault.py" "$driver_build/tarvolin-quellars-driver" "$entries" "$repetitions"
    done
    python3 "$here/vault_peer.py" write "$entries" "$repetitions"
    python3 "$here/vault_peer.py" read "$entries" "$repetitions"
done

"$build/bench/bench_page_call" 2>/dev/null | grep -E '^BM_'
line=$(mktemp)
python3 "$here/page_call_peer.py" line "$line"
python3 "$here/page_call_peer.py" read <"$line"
start=$(date +%s%N)
python3 -c 'import json, sys; json.loads(sys.stdin.buffer.readline())' <"$line"
echo "peer page call, whole process: $(( ($(date +%s%N) - start) / 1000000 )) ms"
rm -f "$line"
uptime
