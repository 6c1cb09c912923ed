#!/usr/bin/env bash
# Start-up time of `trespass sim --help` (the program loading and answering, nothing run).
# Usage: bench/startup.sh [path/to/trespass] [runs]   (default: the Release build, 200 runs)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="${1:-$root/build/release/src/app/trespass}"
runs="${2:-200}"
[ -x "$bin" ] || { echo "bench/startup.sh: no program at $bin (scripts/build Release)" >&2; exit 2; }
for _ in 1 2 3 4 5; do "$bin" sim --help >/dev/null; done  # warm the page cache
times=()
for _ in $(seq "$runs"); do
  start=${EPOCHREALTIME/./}  # microseconds, read without starting a process
  "$bin" sim --help >/dev/null
  times+=($(( ${EPOCHREALTIME/./} - start )))
done
printf '%s\n' "${times[@]}" | sort -n | awk -v libs="$(ldd "$bin" | wc -l)" '
  { t[NR] = $1; sum += $1 }
  END { printf "trespass sim --help: %d runs, mean %.2f ms, median %.2f ms, min %.2f ms; ldd lists %d objects\n",
        NR, sum / NR / 1e3, t[int((NR + 1) / 2)] / 1e3, t[1] / 1e3, libs }'
