#!/bin/sh
# A stand-in for the game that fails the way $FAKE_FAULT says (exit, asan,
# hang, title), so that each check of the random player can be seen to fail.
# Otherwise it writes a title screen of three nodes for every dump asked for.
script=""
while [ $# -gt 0 ]; do
  [ "$1" = --script ] && script="$2"
  shift
done
case "$FAKE_FAULT" in
  exit) exit 3 ;;
  asan) echo "==1==ERROR: AddressSanitizer: heap-use-after-free on address 0x1"; exit 0 ;;
  hang) sleep 30; exit 0 ;;
esac
n=0
grep '^dump ' "$script" | while read -r _ file; do
  n=$((n + 1))
  extra=""
  if [ "$FAKE_FAULT" = title ] && [ $n -gt 1 ]; then extra=', {"kind": "Sprite"}'; fi
  printf '{"frame": %d, "transition": false, "scene": {"kind": "Scene", "children": [{"kind": "Layer", "class": "HelloWorld", "children": [{"kind": "Sprite"}%s]}]}}\n' \
    "$n" "$extra" > "$file"
done
exit 0
