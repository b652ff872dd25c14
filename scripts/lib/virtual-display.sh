# shellcheck shell=bash
# Sourced by the scripts that run the game in a window without a desktop: a virtual display
# (Xvfb) to open it on.
#
#   open_virtual_display SCRIPT DISPLAY WIDTH HEIGHT
#
# Uses the X server at DISPLAY (":95") when one answers there, else starts an Xvfb on it; with an
# empty DISPLAY, on the first free number from :90 on. The screen holds a WIDTH x HEIGHT window
# with room to spare. Sets `display`, and `xvfb` to the pid of the Xvfb it started (empty when it
# started none), which close_virtual_display stops. SCRIPT names the caller in messages.

# An X server answers on a display when its socket is there; a lock file alone may be a leftover.
virtual_display_served() { [[ -S /tmp/.X11-unix/X${1#:} ]]; }

open_virtual_display() {
  local script=$1 width=$3 height=$4
  display=$2
  xvfb=""
  if [[ -z $display ]]; then
    local n
    for n in $(seq 90 120); do
      if [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]]; then display=":$n"; break; fi
    done
    [[ -n $display ]] || { echo "$script: no free display number; give one with --display" >&2; exit 1; }
  fi
  if virtual_display_served "$display"; then
    echo "$script: on the X server already at $display" >&2
    return
  fi
  command -v Xvfb >/dev/null || { echo "$script: Xvfb is missing (scripts/setup installs it)" >&2; exit 1; }
  Xvfb "$display" -screen 0 "$((width + 100))x$((height + 100))x24" -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do virtual_display_served "$display" && break; sleep 0.1; done
  virtual_display_served "$display" || { echo "$script: Xvfb did not start on $display" >&2; exit 1; }
}

# Stops the Xvfb that open_virtual_display started, if any, and waits until it is gone: its socket
# lingers until then, and a run started meanwhile would take the display for a live one.
close_virtual_display() {
  [[ -n ${xvfb:-} ]] || return 0
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  xvfb=""
}
