#!/usr/bin/env bash
# Runs one scenario through the game in a fresh data folder; the test passes when the game
# exits with 0. On a failure the tail of the trace is shown next to the game's messages.
# usage: run_scenario.sh GAME SCENARIO [more arguments for the game]
set -u
if [ $# -lt 2 ]; then
  echo "usage: $0 GAME SCENARIO [ARGS...]" >&2
  exit 2
fi
game=$1
scenario=$2
shift 2
work=$(mktemp -d "${TMPDIR:-/tmp}/rr-scenario.XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT
"$game" --headless --scenario "$scenario" --data-dir "$work/data" --trace "$work/trace.jsonl" "$@"
status=$?
if [ "$status" -ne 0 ] && [ -f "$work/trace.jsonl" ]; then
  echo "--- last lines of the trace ---" >&2
  tail -n 40 "$work/trace.jsonl" >&2
fi
exit "$status"
