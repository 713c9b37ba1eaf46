#!/usr/bin/env bash
# Memory of the app after a minute idle on the dashboard (clock running), as proportional set size.
# Usage: bench/memory_idle.sh BUILD_DIR [SECONDS]
set -euo pipefail
BUILD_DIR=${1:?build folder}
IDLE=${2:-60}
APP="$BUILD_DIR/src/olvena"
SERVER="$BUILD_DIR/server/attendance-server"
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
umask 077
printf 'bench-key-0123456789abcdefg' >"$work/key"
printf 'bench-password' >"$work/pw"
"$SERVER" seed --db "$work/db" --admin-password-file "$work/pw" >/dev/null
port=18787
while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do port=$((port + 1)); done
"$SERVER" serve --listen "127.0.0.1:$port" --db "$work/db" --api-key-file "$work/key" >"$work/server.log" 2>&1 &
sleep 1
# A signed-in terminal of the demo's first site, in a store of its own.
mkdir -p "$work/config/Olvena"
cat >"$work/config/Olvena/Olvena.conf" <<CONF
[General]
config_api_link=http://127.0.0.1:$port/vantrel
config_com_id=1
config_loc_id=1
config_company_name=Acme Logistics
config_location_name=Head Office
token=
session_user_id=1
session_username=admin
session_com_id=1
session_loc_id=1
session_group_id=1
CONF
printf '[api]\nkey=bench-key-0123456789abcdefg\ndefault_link=http://127.0.0.1:%s/vantrel\n' "$port" >"$work/deployment.ini"
cp "$APP" "$work/olvena"
XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen "$work/olvena" >/dev/null 2>&1 &
pid=$!
sleep $((IDLE + 4)) # three seconds of splash, then the dashboard
pss=$(awk '/^Pss:/ {print $2}' "/proc/$pid/smaps_rollup")
rss=$(awk '/^Rss:/ {print $2}' "/proc/$pid/smaps_rollup")
grep -c "GET stats" "$work/server.log" >/dev/null || { echo "the dashboard never asked the server" >&2; exit 1; }
echo "after ${IDLE}s idle on the dashboard: PSS $((pss / 1024)) MB, RSS $((rss / 1024)) MB"
