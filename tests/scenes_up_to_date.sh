#!/usr/bin/env bash
# The scene files the scene script makes are committed; this fails when one was edited by
# hand or the script was changed without running it.
# usage: scenes_up_to_date.sh PYTHON SOURCE_DIR
set -u
python=$1
src=$2
out=$(mktemp -d "${TMPDIR:-/tmp}/rr-scenes.XXXXXX") || exit 2
trap 'rm -rf "$out"' EXIT
RR_SCENES_OUT=$out "$python" "$src/scripts/scenes/make_scenes.py" >/dev/null || exit 1
status=0
for made in "$out"/*.json; do
  name=$(basename "$made")
  committed=$src/assets/scenes/$name
  [ -f "$committed" ] || committed=$src/assets/prefabs/$name
  if ! cmp -s "$made" "$committed"; then
    echo "$name differs from what scripts/scenes/make_scenes.py writes; run it and commit the result" >&2
    status=1
  fi
done
exit $status
