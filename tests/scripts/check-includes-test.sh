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

# expect_refused EXPECTED: the check of the copy fails with EXPECTED in its output.
expect_refused() {
  if out="$("$root/scripts/check-includes" "$work/src" 2>&1)"; then
    echo "FAIL: the check passed; expected '$1'" >&2
    exit 1
  fi
  if ! grep -qF -- "$1" <<<"$out"; then
    echo "FAIL: expected '$1' in:" >&2
    echo "$out" >&2
    exit 1
  fi
}

# expect_failure FILE LINE_TEXT EXPECTED: appends LINE_TEXT to FILE of a fresh copy and expects the
# check to fail with EXPECTED in its output.
expect_failure() {
  fresh
  printf '%s\n' "$2" >> "$work/src/$1"
  expect_refused "$3"
}

fresh
"$root/scripts/check-includes" "$work/src"

lines=$(wc -l < "$root/src/platform/render/Camera.cpp")
expect_failure platform/render/Camera.cpp '#include "level/LevelManager.h"' \
  "src/platform/render/Camera.cpp:$((lines + 1)): platform_render -> stage (level/LevelManager.h)"
expect_failure core/UserPrefs.cpp '#include <level/LevelManager.h>' "core -> stage (<level/LevelManager.h>): core does not build on stage"
expect_failure core/UserPrefs.cpp '#include "../level/LevelManager.h"' "never with .."
expect_failure platform/engine/Log.h '#include "platform/ui/Button.h"' "src/platform/engine/Log.h"
expect_failure core/UserPrefs.cpp '#include "ui/UIManager.h"' "core -> stage"
# Permissions do not pass down: core may use the platform's interface library, audio may not.
expect_failure audio/SoundManager.cpp '#include "platform/ui/Image.h"' "audio -> platform_ui (platform/ui/Image.h)"
# Nor through a header: audio may include core's headers, but not what they bring from a library
# its line does not name.
expect_failure audio/SoundManager.cpp '#include "core/GameManager.h"' \
  "audio -> platform_physics (core/GameManager.h -> core/GameData.h -> platform/physics/Layers.h)"
expect_failure level/Level.cpp '#include "platform/tween/detail/Timeline.h"' "the game never includes detail/ headers"
expect_failure core/UserPrefs.cpp '#include "platform/engine/detail/RoutineContext.h"' "src/core/UserPrefs.cpp"
expect_failure ui/Settings.cpp '#include <SDL.h>' "only the window backend includes SDL"
expect_failure audio/SoundManager.cpp '#include "platform/backend/sdl/SdlContext.h"' "audio -> backend_sdl"
# No game source compiles the JSON library: not by itself, not through a platform header, not
# through the detail/ headers the designers' tools may include.
expect_failure core/UserPrefs.cpp '#include <nlohmann/json.hpp>' "src/core/UserPrefs.cpp:$(($(wc -l < "$root/src/core/UserPrefs.cpp") + 1)): core -> the JSON library (<nlohmann/json.hpp>)"
expect_failure core/GAManager.cpp '#include "platform/services/AnalyticsRecorder.h"' \
  "core -> the JSON library (platform/services/AnalyticsRecorder.h -> platform/engine/detail/Json.h -> <nlohmann/json.hpp>)"
expect_failure tools/levelcheck/TextCheck.cpp '#include "platform/engine/detail/JsonFile.h"' "levelcheck -> the JSON library"
expect_failure platform/engine/Statics.h '#include "platform/engine/detail/Json.h"' "src/level/LevelManager.h"
expect_failure level/Level.cpp '#include "nowhere/Thing.h"' "the header is in no library"
expect_failure level/Level.cpp '#include <level/Nowhere.h>' "stage -> <level/Nowhere.h>: no such header in level/"

# A line names nothing its library does not include.
fresh
sed -i 's/^\(platform_physics .*: engine\)$/\1 platform_ui/' "$work/src/libraries.txt"
expect_refused "platform_physics builds on platform_ui but includes none of its headers"

# A cycle in the table is refused.
fresh
sed -i 's/^engine \(.*\):.*$/engine \1: core/' "$work/src/libraries.txt"
expect_refused "in a cycle: engine -> core -> engine"
echo "check-includes: all cases behave"
