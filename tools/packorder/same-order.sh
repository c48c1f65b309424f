#!/usr/bin/env bash
# The order packorder gives is the same every run: the page's title bundle,
# and so the build's files and their hashes, must not change with timing.
#   same-order.sh PACKORDER ASSETS SCRIPT...
set -euo pipefail
packorder="$1" assets="$2"
shift 2
first="$("$packorder" --assets "$assets" "$@")"
[ -n "$first" ] || { echo "packorder printed nothing" >&2; exit 1; }
for run in 2 3; do
  again="$("$packorder" --assets "$assets" "$@")"
  if [ "$again" != "$first" ]; then
    echo "run $run gave another order:" >&2
    diff <(echo "$first") <(echo "$again") >&2 || true
    exit 1
  fi
done
echo "the same order three times: $(echo "$first" | wc -l) files"
