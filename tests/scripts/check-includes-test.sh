#!/usr/bin/env bash
# The include check against copies of src/: the tree as it is passes, and each kind of forbidden
# include fails naming the file, the line and the edge.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fresh() {
  rm -rf "$work/src"
  cp -r "$root/src" "$work/src"
}

# expect_failure FILE LINE_TEXT EXPECTED: appends LINE_TEXT to FILE of a fresh copy and expects the
# check to fail with EXPECTED in its output.
expect_failure() {
  fresh
  printf '%s\n' "$2" >> "$work/src/$1"
  if out="$("$root/scripts/check-includes" "$work/src" 2>&1)"; then
    echo "FAIL: '$2' in $1 passed the check" >&2
    exit 1
  fi
  if ! grep -qF -- "$3" <<<"$out"; then
    echo "FAIL: '$2' in $1: expected '$3' in:" >&2
    echo "$out" >&2
    exit 1
  fi
}

fresh
"$root/scripts/check-includes" "$work/src"

lines=$(wc -l < "$root/src/platform/render/Camera.cpp")
expect_failure platform/render/Camera.cpp '#include "level/LevelManager.h"' \
  "src/platform/render/Camera.cpp:$((lines + 1)): platform_render -> stage (level/LevelManager.h)"
expect_failure platform/engine/Log.h '#include "platform/ui/Button.h"' "src/platform/engine/Log.h"
expect_failure core/UserPrefs.cpp '#include "ui/UIManager.h"' "core -> stage"
expect_failure level/Level.cpp '#include "platform/tween/detail/Timeline.h"' "the game never includes detail/ headers"
expect_failure core/UserPrefs.cpp '#include "platform/engine/detail/RoutineContext.h"' "src/core/UserPrefs.cpp"
expect_failure ui/Settings.cpp '#include <SDL.h>' "only the window backend includes SDL"
expect_failure audio/SoundManager.cpp '#include "platform/backend/sdl/SdlContext.h"' "audio -> backend_sdl"
expect_failure level/Level.cpp '#include "nowhere/Thing.h"' "the header is in no library"

# A cycle in the table is refused.
fresh
sed -i 's/^engine \(.*\):.*$/engine \1: core/' "$work/src/libraries.txt"
if out="$("$root/scripts/check-includes" "$work/src" 2>&1)" || ! grep -q "in a cycle: engine -> core -> engine" <<<"$out"; then
  echo "FAIL: a cycle in the table was not refused: $out" >&2
  exit 1
fi
echo "check-includes: all cases behave"
