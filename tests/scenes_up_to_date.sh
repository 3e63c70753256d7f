#!/usr/bin/env bash
# The scene, prefab and clip files our scripts make are committed; this fails when one was
# edited by hand or a script was changed without running it. Every scripts/*/make_*.py
# but the pictures' (slow, and pictures are compared by eye) is run into a scratch folder.
# usage: scenes_up_to_date.sh PYTHON SOURCE_DIR
set -u
python=$1
src=$2
out=$(mktemp -d "${TMPDIR:-/tmp}/rr-scenes.XXXXXX") || exit 2
trap 'rm -rf "$out"' EXIT
status=0
for script in "$src"/scripts/*/make_*.py; do
  case "$script" in */pictures/*) continue ;; esac
  RR_SCENES_OUT=$out "$python" "$script" >/dev/null || { echo "$script failed" >&2; status=1; }
done
for made in "$out"/*.json; do
  [ -e "$made" ] || continue
  name=$(basename "$made")
  committed=
  for folder in scenes prefabs animation levels; do
    [ -f "$src/assets/$folder/$name" ] && committed=$src/assets/$folder/$name
  done
  if [ -z "$committed" ] || ! cmp -s "$made" "$committed"; then
    echo "$name differs from what the scripts under scripts/ write; run them and commit the result" >&2
    status=1
  fi
done
exit $status
