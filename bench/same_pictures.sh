#!/bin/sh
# Shows that two builds draw the same pictures: the screenshots of every
# board (tools/screenshots.sh, at 768x1024 and 1080x1920) and the shots of
# the tour and look scripts at 768x1024 and 1536x2048, compared byte for
# byte. Both builds write PNGs with the same encoder, so equal pixels give
# equal files.
#
#   bench/same_pictures.sh BEFORE_BUILD AFTER_BUILD [OUT_DIR]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
before=$1
after=$2
out=${3:-$(mktemp -d /tmp/same-pictures-XXXXXX)}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

shots() {  # BUILD DIR
  mkdir -p "$2"
  "$root/tools/screenshots.sh" "$1" "$2" >/dev/null
  for size in 768x1024 1536x2048; do
    w=${size%x*}
    h=${size#*x}
    for script in tour look; do
      awk -v w="$w" -v h="$h" '
        ($1 == "tap" || $1 == "press" || $1 == "move" || $1 == "release") && NF == 3 {
          printf "%s %.2f %.2f\n", $1, $2 * w / 768, $3 * h / 1024; next }
        { print }' "$root/tests/game/scripts/$script.txt" > "$2/$script-$size.txt"
      (cd "$2" && mkdir -p "$size" && cd "$size" &&
        "$1/dressup" --headless --size "$size" --script "../$script-$size.txt" >/dev/null 2>&1)
    done
  done
}

shots "$(cd "$before" && pwd)" "$out/before"
shots "$(cd "$after" && pwd)" "$out/after"
same=0
differ=0
for f in $(cd "$out/before" && find . -name '*.png' | sort); do
  if cmp -s "$out/before/$f" "$out/after/$f"; then
    same=$((same + 1))
  else
    differ=$((differ + 1))
    echo "differs: $f"
  fi
done
echo "$same pictures the same, $differ different (in $out)"
[ "$differ" -eq 0 ]
