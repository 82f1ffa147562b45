#!/usr/bin/env bash
# The README's run command: builds the program alone and starts it through
# its launcher, which makes the data folder private on first use.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
usage="Usage: scripts/run-program.sh
Installs the Debian packages that building and running need and are missing,
builds the program in build-program/ (with CMAKE_BUILD_PARALLEL_LEVEL jobs,
else one per processor) and starts it in your own data folder,
\$XDG_DATA_HOME/tarvolin-quellars (else ~/.local/share/tarvolin-quellars)."
. "$top/scripts/command-line.sh"
take_arguments 0 0 "$@"

"$top/scripts/install-deps.sh" run
"$top/scripts/build-program.sh"
exec "$top/scripts/tarvolin-quellars-launch" "$top/build-program/src/shell/tarvolin-quellars"
