#!/usr/bin/env bash
# The course's files (its levels, props, player and scene) are made by the course script
# and committed; this fails when one was edited by hand or the script changed without a run.
# usage: course_up_to_date.sh PYTHON SOURCE_DIR
set -u
python=$1
src=$2
out=$(mktemp -d "${TMPDIR:-/tmp}/rr-course.XXXXXX") || exit 2
trap 'rm -rf "$out"' EXIT
RR_SCENES_OUT=$out "$python" "$src/scripts/scenes/make_course.py" >/dev/null || exit 1
status=0
while IFS= read -r made; do
  relative=${made#"$out"/}
  committed=$src/assets/$relative
  [ -f "$committed" ] || committed=$src/assets/scenes/$relative
  if ! cmp -s "$made" "$committed"; then
    echo "assets/$relative differs from what scripts/scenes/make_course.py writes; run it and commit the result" >&2
    status=1
  fi
done < <(find "$out" -type f -name '*.json')
exit $status
