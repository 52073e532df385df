#!/usr/bin/env bash
# Runs a command with a sound device on a machine that has no sound card: a
# private sound server whose only output is a null sink (it plays in real
# time and discards the samples), reached through ALSA's default device.
#   bench/with_null_sink.sh build/bench/sidetone_latency
# Installs the server and its ALSA plugin when they are missing.
set -euo pipefail
(($#)) || { echo "usage: $0 COMMAND [ARGS...]" >&2; exit 2; }

packages=(pulseaudio libasound2-plugins)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

dir=$(mktemp -d)
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT

# The server keeps its state in the private directory and listens only on its
# own socket there.
HOME=$dir XDG_RUNTIME_DIR=$dir XDG_CONFIG_HOME=$dir pulseaudio -n --daemonize=no \
  --exit-idle-time=-1 --use-pid-file=no --log-target=file:"$dir/server.log" \
  --load="module-null-sink sink_name=null rate=48000" \
  --load="module-native-protocol-unix auth-anonymous=1 socket=$dir/native" &
server=$!
for _ in $(seq 100); do
  [ -S "$dir/native" ] && break
  kill -0 "$server" 2>/dev/null || { cat "$dir/server.log" >&2; exit 1; }
  sleep 0.05
done
[ -S "$dir/native" ] || { echo "the null sink did not start" >&2; exit 1; }

cat >"$dir/asoundrc" <<CONF
pcm.!default { type pulse }
ctl.!default { type pulse }
CONF
export PULSE_SERVER=unix:$dir/native
export ALSA_CONFIG_PATH=/usr/share/alsa/alsa.conf:$dir/asoundrc
"$@"
