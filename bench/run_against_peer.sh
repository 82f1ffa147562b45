#!/bin/sh
# Vault write and read at 2,200, 20,000 and 100,000 entries, each size and
# call in a process of its own (the peak memory is the whole process's),
# beside the plain Python peer, then the 8 MB page call beside its peer.
# The machine's load is printed before and after: the figures only compare
# within one run.
#
#   bench/run_against_peer.sh BUILD_FOLDER [REPETITIONS]
set -eu
build=$1
repetitions=${2:-3}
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

"$build/bench/bench_page_call" 2>/dev/null | grep -E '^BM_'
line=$(mktemp)
python3 "$here/page_call_peer.py" line "$line"
python3 "$here/page_call_peer.py" read <"$line"
start=$(date +%s%N)
python3 -c 'import json, sys; json.loads(sys.stdin.buffer.readline())' <"$line"
echo "peer page call, whole process: $(( ($(date +%s%N) - start) / 1000000 )) ms"
rm -f "$line"
uptime
