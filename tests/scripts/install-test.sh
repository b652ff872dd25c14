#!/usr/bin/env bash
# Installs the build in BUILD_DIR into a fresh prefix and runs the installed program from an
# unrelated folder: it must find its assets under share/pella with no checkout in reach, and the
# desktop entry and icon must be in place.
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/pella share/pella/scenes/0.json share/applications/pella.desktop \
         share/icons/hicolor/scalable/apps/pella.svg; do
  [[ -e "$prefix/$f" ]] || { echo "FAIL: $f was not installed" >&2; exit 1; }
done
grep -q '^Exec=pella$' "$prefix/share/applications/pella.desktop"
mkdir "$work/elsewhere"
cd "$work/elsewhere"
"$prefix/bin/pella" --headless --max-seconds 1 --data-dir "$work/data" 2>"$work/log" || {
  echo "FAIL: the installed program exited $?" >&2
  cat "$work/log" >&2
  exit 1
}
# Moving the installed tree keeps it working: nothing points back at the build or the checkout.
mv "$prefix" "$work/moved"
"$work/moved/bin/pella" --headless --max-seconds 1 --data-dir "$work/data" 2>"$work/log" || {
  echo "FAIL: the moved installation exited $?" >&2
  cat "$work/log" >&2
  exit 1
}
echo "install: the installed program runs from share/pella"
