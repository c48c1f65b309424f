#!/bin/sh
# Headless screenshots of every screen and board, with one item of every
# category applied, at 768x1024, 1080x1920, 600x1024 and 1536x2048 (the
# last one draws from the double-resolution pack).
#
#   [SIZES="WxH ..."] tools/screenshots.sh [BUILD_DIR] [OUT_DIR]
#
# BUILD_DIR holds the dressup executable and its asset pack (default: build);
# the pictures go to OUT_DIR (default: screenshots/ in BUILD_DIR). The play is
# written once in design coordinates (768 x 1024, y up, a node's centre) and
# turned into view pixels for each size, as a finger would press them.
set -eu

build=${1:-build}
out=${2:-$build/screenshots}
exe=$build/dressup
[ -x "$exe" ] || { echo "screenshots: no executable at $exe" >&2; exit 1; }
mkdir -p "$out"

# The play in design points: "tap X Y" presses and lifts at a design point,
# "wait N" waits N frames, "shot NAME" takes a picture.
play() {
  cat <<'EOF'
wait 90
shot title
tap 480 465
wait 100
shot select
tap 197 539
wait 110
shot makeup_start
# Page 1: hair (slot 2) and lenses (slot 3).
tap 250 145
wait 5
tap 715 630
wait 5
tap 530 160
wait 5
tap 715 510
wait 10
shot makeup_page1
tap 720 140
wait 40
# Page 2: lashes (slot 3) and eye shadow (slot 2).
tap 230 195
wait 5
tap 715 510
wait 5
tap 530 185
wait 5
tap 715 630
wait 10
shot makeup_page2
tap 720 140
wait 40
# Page 3: blusher (slot 2) and lipstick (slot 4).
tap 230 185
wait 5
tap 715 630
wait 5
tap 520 200
wait 5
tap 715 390
wait 10
shot makeup_page3
tap 720 140
wait 40
# Page 4: earrings and necklace (slot 3: the second item after "none").
tap 230 175
wait 5
tap 715 510
wait 5
tap 530 150
wait 5
tap 715 510
wait 10
shot makeup_page4
# On to the dress-up board: dresses, gloves, hair, mufflers, bags, shoes.
tap 714 980
wait 60
tap 60 800
wait 5
tap 715 440
wait 5
tap 60 680
wait 5
tap 715 440
wait 5
tap 60 560
wait 5
tap 715 560
wait 5
tap 60 440
wait 5
tap 715 440
wait 5
tap 60 320
wait 5
tap 715 440
wait 5
tap 60 200
wait 5
tap 715 440
wait 20
shot dressup
wait 100
shot dressup_later
# The final board, then the next background.
tap 714 980
wait 90
shot final
tap 60 760
wait 10
shot final_bg2
# The home confirmation of the final board.
tap 60 960
wait 40
tap 260 960
wait 20
shot final_confirm
key
wait 30
shot quit
EOF
}

for size in ${SIZES:-768x1024 1080x1920 600x1024 1536x2048}; do
  w=${size%x*}
  h=${size#*x}
  script=$out/play_$size.txt
  play | awk -v w="$w" -v h="$h" -v dir="$out" -v size="$size" '
    /^#/ || NF == 0 { next }
    $1 == "tap" { printf "tap %.1f %.1f\n", $2 * w / 768, (1024 - $3) * h / 1024; next }
    $1 == "shot" { printf "shot %s/%s_%s.png\n", dir, $2, size; next }
    { print }' > "$script"
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$exe" --headless --size "$size" --script "$script" \
    --trace "$out/trace_$size.jsonl"
done
echo "screenshots in $out"
