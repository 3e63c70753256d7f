#!/usr/bin/env bash
# The bot's own tests, each from an empty data folder.
#   run_bot.sh GAME twice ARGS...   two runs with ARGS: both exit 0, every level won, the
#                                   same trace byte for byte
#   run_bot.sh GAME unwinnable      a copy of the assets whose first arena level asks for
#                                   no kills: the bot exits 1 and names that level
#   run_bot.sh GAME nofinish        a copy of the assets whose first course level has no
#                                   finish: the bot exits 1 and names that level
#   run_bot.sh GAME moved           a copy of the assets whose first course levels run their
#                                   ferries and lift at other speeds, two blocks swapped
#                                   and one on the ground, the crane's button off the
#                                   middle: the bot still wins them, as it plays from what
#                                   it sees and not from a timing
set -u
if [ $# -lt 2 ]; then
  echo "usage: $0 GAME twice|unwinnable [ARGS...]" >&2
  exit 2
fi
game=$1
what=$2
shift 2
work=$(mktemp -d "${TMPDIR:-/tmp}/rr-bot.XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT
here=$(cd "$(dirname "$0")" && pwd)

# A copy of the assets in the work folder, changed for test KIND (see edit_assets.py).
edited_assets() {
  cp -r "$here/../../assets" "$work/assets" || exit 2
  python3 "$here/edit_assets.py" "$1" "$work/assets" || exit 2
}

# Plays a changed copy of the assets with ARGS and checks that the bot loses LEVEL (e.g.
# "arena level 1"): exit status 1, the report line and its name on standard error.
expect_lost() {
  local level=$1
  shift
  "$game" bot --assets "$work/assets" --data-dir "$work/data" "$@" >"$work/out.txt" 2>"$work/err.txt"
  local status=$?
  cat "$work/out.txt"
  cat "$work/err.txt" >&2
  if [ "$status" -ne 1 ]; then
    echo "expected exit status 1, got $status" >&2
    exit 1
  fi
  grep -q "^$level: lost in " "$work/out.txt" || { echo "no report line saying $level was lost" >&2; exit 1; }
  grep -qx "bot: not won: $level" "$work/err.txt" || { echo "$level not named on standard error" >&2; exit 1; }
}

case $what in
  twice)
    for run in 1 2; do
      "$game" bot --data-dir "$work/data$run" --trace "$work/trace$run.jsonl" "$@" >"$work/out$run.txt" 2>"$work/err$run.txt"
      status=$?
      cat "$work/out$run.txt"
      if [ "$status" -ne 0 ]; then
        echo "run $run: exit status $status" >&2
        cat "$work/err$run.txt" >&2
        tail -n 30 "$work/trace$run.jsonl" >&2
        exit 1
      fi
      if grep -v ': won in ' "$work/out$run.txt" >&2; then
        echo "run $run: a line above is not a win" >&2
        exit 1
      fi
    done
    if ! cmp "$work/trace1.jsonl" "$work/trace2.jsonl"; then
      echo "the two runs wrote different traces" >&2
      exit 1
    fi
    if ! cmp -s "$work/out1.txt" "$work/out2.txt"; then
      echo "the two runs reported differently" >&2
      exit 1
    fi
    ;;
  unwinnable)
    edited_assets unwinnable
    expect_lost "arena level 1" --only arena --levels 1
    grep -q '^tutorial: won in ' "$work/out.txt" || { echo "the tutorial before it was not won" >&2; exit 1; }
    # The folder it played in has a store now: a second run there is refused.
    "$game" bot --assets "$work/assets" --data-dir "$work/data" --only arena --levels 1 >/dev/null 2>"$work/err2.txt"
    status=$?
    if [ "$status" -ne 2 ] || ! grep -q 'is not empty' "$work/err2.txt"; then
      echo "a data folder with a store in it: expected status 2 and a message, got $status" >&2
      cat "$work/err2.txt" >&2
      exit 1
    fi
    ;;
  nofinish)
    edited_assets nofinish
    expect_lost "course level 1" --only course --levels 1
    ;;
  moved)
    edited_assets moved
    "$game" bot --assets "$work/assets" --data-dir "$work/data" --only course --levels 4 >"$work/out.txt" 2>"$work/err.txt"
    status=$?
    cat "$work/out.txt"
    if [ "$status" -ne 0 ] || grep -v ': won in ' "$work/out.txt" >&2; then
      echo "exit status $status; the levels above were not all won" >&2
      cat "$work/err.txt" >&2
      exit 1
    fi
    ;;
  *)
    echo "unknown test '$what'" >&2
    exit 2
    ;;
esac
exit 0
