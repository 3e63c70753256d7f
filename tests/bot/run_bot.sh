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
    cp -r "$here/../../assets" "$work/assets" || exit 2
    python3 - "$work/assets/scenes/Gameplay1.json" <<'PY' || exit 2
import json, sys
path = sys.argv[1]
scene = json.load(open(path))
def handler(objects):
    for o in objects:
        for c in o.get("components", []):
            if c.get("type") == "LevelHandler":
                return c
        found = handler(o.get("children", []))
        if found:
            return found
levels = handler(scene["objects"])["fields"]["levels"]
levels[0]["maxEnemies"] = 0  # no kill count ever equals 0: the level cannot be won
json.dump(scene, open(path, "w"), indent=1)
PY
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
    cp -r "$here/../../assets" "$work/assets" || exit 2
    python3 - "$work/assets/levels/0.json" <<'PY' || exit 2
import json, sys
path = sys.argv[1]
level = json.load(open(path))
def strip(objects):
    kept = []
    for o in objects:
        if any(c.get("type") == "TriggeringObjects" for c in o.get("components", [])):
            continue
        o["children"] = strip(o.get("children", []))
        kept.append(o)
    return kept
before = json.dumps(level)
level["objects"] = strip(level["objects"])
if json.dumps(level) == before:
    sys.exit("level 0 has no finish to remove")
json.dump(level, open(path, "w"), indent=1)
PY
    expect_lost "course level 1" --only course --levels 1
    ;;
  moved)
    cp -r "$here/../../assets" "$work/assets" || exit 2
    python3 - "$work/assets/levels" <<'PY' || exit 2
import json, os, sys
folder = sys.argv[1]
def edit(number, change):
    path = os.path.join(folder, "%d.json" % number)
    level = json.load(open(path))
    parts = {c["name"]: c for c in level["objects"][0]["children"]}
    change(parts)
    json.dump(level, open(path, "w"), indent=1)
def mover(part, speed, wait):
    for c in part["components"]:
        if c["type"] == "PathFollower":
            c["fields"]["speed"] = speed
            c["fields"]["waitAtPoints"] = wait
def level0(parts):
    mover(parts["Ferry"], 1.7, 3)
def level1(parts):
    mover(parts["Ferry"], 2.2, 1.5)
    mover(parts["Lift"], 1.0, 3)
def level2(parts):
    parts["Block1"]["position"], parts["Block3"]["position"] = parts["Block3"]["position"], parts["Block1"]["position"]
    parts["Block2"]["position"] = [-3.5, 0.28, 13]  # knocked off its stand: on the ground
def level3(parts):
    parts["Button"]["position"][0] = 0.8  # the crane's button off the middle of the cliff
edit(0, level0)
edit(1, level1)
edit(2, level2)
edit(3, level3)
PY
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
