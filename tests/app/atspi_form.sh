#!/usr/bin/env bash
# Starts the tool in a private X server and D-Bus session with the accessibility bus, and reads
# it with a check script (default atspi_form.py) as a screen reader would. Bounded in time,
# never reads standard input; a session whose accessibility bus never shows the tool is started
# once more.
#   atspi_form.sh <tool binary> [check script in this folder]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tool=$1
script=${2:-atspi_form.py}

if [ "${KVEX_ATSPI_INNER:-}" != 1 ]; then
  export KVEX_ATSPI_INNER=1
  # The session's own runtime folder: the accessibility bus puts its socket there.
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
  unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
  for attempt in 1 2; do
    status=0
    timeout -k 5 90 xvfb-run -a -s "-screen 0 1280x1024x24" \
      dbus-run-session -- "$0" "$tool" "$script" </dev/null || status=$?
    # 2: the tool never appeared on the bus; 124: the session hung. Anything else is the answer.
    if [ "$status" -ne 2 ] && [ "$status" -ne 124 ]; then
      break
    fi
    echo "accessibility session $attempt did not come up (exit $status)" >&2
  done
  exit "$status"
fi

# Inside the private session: the tool speaks to the accessibility bus from its start.
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 LANG=C.UTF-8
"$tool" &
tool_pid=$!
trap 'kill "$tool_pid" 2>/dev/null || true; wait "$tool_pid" 2>/dev/null || true' EXIT
/usr/bin/python3 "$here/$script"
