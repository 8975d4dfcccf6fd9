#!/usr/bin/env bash
# Preview playback in the real application, on a private X server and a private
# sound server with a null output, read back from the playback statistics.
#
#   bench/preview.sh [BUILD_DIR]      (default: build; a build without sanitizers gives the real figures)
#   CASES="hd2 seek" bench/preview.sh BUILD_DIR     (some of the cases only)
#   CPUS="0,1" bench/preview.sh BUILD_DIR     (the application pinned to these cores: a smaller machine)
#
# Cases, each played 10 s from the start after Space:
#   hd2   two 1920x1080 29.97 movies (key frame every 30)
#   sd2   two 854x480 29.97 movies
#   rev2  the two 1080p movies with a 2 s reverse segment at 1-3 s: its backward pass
#   hd4   four 1920x1080 29.97 movies, key frame every 15 with B-frames (preview copies off)
#   hd4copies   four such movies of 20 s, once their preview copies are ready
#   rev4copies  the same with a 2 s reverse segment at 1-3 s: its backward pass
#   hd4making   the four 20 s movies played while their copies are being made
#               (the copies are removed first; the tiles switch as copies come)
#   hd2gps  two 1920x1080 demo movies with GPS logs: the meters, plates, title,
#           date and route map drawn over them, the window made large enough
#           for a picture of at least 1920x1080 (the overlays' work per tick)
# and, paused, five seeks on the timeline with the two 1080p movies.
# Preview copies are kept in the bench's own cache folder ($WORK/home/.cache).
# Printed per case: shown / due pictures per tile (due: timeline time passed x
# 29.97, after the first second), underruns after the first second, the
# sound-picture offset's 95th percentile, pictures a second per tile, CPU use
# and resident memory; the start: the time from play until every tile showed
# its tenth new picture (ideally about 300 ms, nine frames) and shown / due in
# the first second; for the seeks the time until every tile shows the new picture.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
APP=$BUILD/src/app/orbalo
[ -x "$APP" ] || { echo "build first: scripts/build $BUILD" >&2; exit 1; }
for tool in ffmpeg Xvfb xdotool pulseaudio pacat python3; do
  command -v $tool >/dev/null || { echo "$tool is missing (scripts/setup)" >&2; exit 1; }
done
WORK=$(realpath -m "$BUILD/bench-preview")
FOOTAGE=$WORK/footage
mkdir -p "$FOOTAGE" "$WORK/home" "$WORK/run"
chmod 700 "$WORK/run"
SECONDS_PLAYED=${SECONDS_PLAYED:-10}

# make NAME SIZE GOP BFRAMES [SECONDS]: 14 s (or SECONDS) of picture and a tone at 48000 Hz.
make() {
  local out=$FOOTAGE/$1.MP4 length=${5:-14}
  [ -f "$out" ] && return 0
  ffmpeg -loglevel error -y -f lavfi -i "testsrc2=size=$2:rate=30000/1001:duration=$length" \
    -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=$length" \
    -c:v libx264 -preset superfast -b:v 12M -g "$3" -bf "$4" -pix_fmt yuv420p \
    -c:a aac -ac 2 -b:a 128k -shortest "$out"
}
echo "making footage in $FOOTAGE" >&2
make ZNTA0001 1920x1080 30 0
make ZNTB0001 1920x1080 30 0
make ZNTC0001 854x480 30 0
make ZNTD0001 854x480 30 0
for n in E F G H; do make ZNT${n}0001 1920x1080 15 2; done
case " ${CASES:-hd2gps} " in *gps*)
  [ -f "$FOOTAGE/gps/ZNTA0001.MP4" ] || "$BUILD/src/cli/orbalo-cli" demo --movies 2 --seconds 14 --size 1920x1080 \
    "$FOOTAGE/gps" >/dev/null 2>&1 || { echo "the demo footage could not be made" >&2; exit 1; };;
esac
case " ${CASES:-hd4copies} " in *copies*|*making*) for n in I J K L; do make ZNT${n}0001 1920x1080 15 2 20; done;; esac

PIDS=()
cleanup() {
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

# The sound server, with its own runtime folder.
XDG_RUNTIME_DIR=$WORK/run pulseaudio -n --daemonize=no --exit-idle-time=-1 \
  --load="module-null-sink sink_name=bench" --load=module-native-protocol-unix >"$WORK/pulse.log" 2>&1 &
PIDS+=($!)
for _ in $(seq 50); do [ -S "$WORK/run/pulse/native" ] && break; sleep 0.1; done
# Without clients the null sink renders up to 2 s ahead, and a new stream (each
# start, seek and pass of the preview) waits for that, which a sound card does
# not do. A silent client with a short latency keeps it as prompt as a card.
# (KEEP_SINK_AWAKE=0 leaves it out.)
if [ "${KEEP_SINK_AWAKE:-1}" = 1 ]; then
  XDG_RUNTIME_DIR=$WORK/run pacat --playback -d bench --latency-msec=20 --format=s16le --rate=48000 --channels=2 \
    </dev/zero >>"$WORK/pulse.log" 2>&1 &
  PIDS+=($!)
fi

# A free display.
DISPLAY_NUMBER=
for n in $(seq 81 99); do
  if [ ! -e /tmp/.X$n-lock ] && [ ! -e /tmp/.X11-unix/X$n ]; then DISPLAY_NUMBER=$n; break; fi
done
[ -n "$DISPLAY_NUMBER" ] || { echo "no free display" >&2; exit 1; }
Xvfb ":$DISPLAY_NUMBER" -screen 0 2560x1440x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
PIDS+=($!)
export DISPLAY=:$DISPLAY_NUMBER
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# The preview copies setting ("auto", "on" or "off") in the bench's own user settings.
set_copies() {
  local conf=$WORK/home/config/Orbalo/Orbalo.conf
  mkdir -p "$(dirname "$conf")"
  touch "$conf"
  sed -i '/^PreviewCopies=/d' "$conf"
  grep -q '^\[General\]' "$conf" || printf '[General]\n' >>"$conf"
  sed -i "s/^\[General\]\$/[General]\nPreviewCopies=$1/" "$conf"
}

# run NAME REVERSE SEEKS COPIES MOVIE...: plays, summarises into $WORK/NAME.txt.
# COPIES: off (none), ready (played once the copies are there), making (played at once).
run() {
  local name=$1 reverse=$2 seeks=$3 copies=$4; shift 4
  local stats=$WORK/$name.jsonl log=$WORK/$name.log args=()
  rm -f "$stats"
  for m in "$@"; do args+=(--f "$FOOTAGE/$m.MP4"); done
  if [ "$copies" = off ]; then set_copies off; else set_copies auto; fi
  [ "$copies" = making ] && rm -rf "$WORK/home/.cache/Orbalo/Orbalo/Preview Copies"
  local pin=()
  [ -n "${CPUS:-}" ] && pin=(taskset -c "$CPUS")
  "${pin[@]}" env QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$WORK/run" HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/config" \
    DBUS_SESSION_BUS_ADDRESS= ORBALO_TRACE=1 ORBALO_PLAYBACK_STATS="$stats" ORBALO_PREVIEW_REVERSE="$reverse" \
    ASAN_OPTIONS=detect_leaks=0 "$APP" "${args[@]}" >"$log" 2>&1 &
  local app=$!
  PIDS+=($app)
  for _ in $(seq 600); do grep -q "orbalo: players ready" "$log" && break; sleep 0.5; done
  grep -q "orbalo: players ready" "$log" || { echo "$name: the players did not get ready" >&2; kill $app; return 1; }
  if [ "$copies" = ready ]; then
    local t0=$SECONDS
    for _ in $(seq 1200); do grep -q "orbalo: preview copies \(finished\|not needed\)" "$log" && break; sleep 0.5; done
    echo "$name: preview copies ready after $((SECONDS - t0)) s; $(grep -c "plays its preview copy" "$log") tiles play them" >&2
  fi
  local window
  window=$(xdotool search --onlyvisible --name '^Orbalo$' | head -1)
  if [ "$name" = hd2gps ]; then
    # The window grows by what the overlays' picture lacks of 1920x1080.
    local ow oh ww wh
    read -r ow oh <<<"$(grep -o "overlays at [0-9]*x[0-9]*" "$log" | tail -1 | sed -E 's/.* ([0-9]+)x([0-9]+)/\1 \2/')"
    eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(WIDTH|HEIGHT)=')"
    ww=$((WIDTH + 1920 - ow + 2)); wh=$((HEIGHT + 1080 - oh + 2))
    xdotool windowmove "$window" 0 0 windowsize "$window" "$ww" "$wh"
  fi
  xdotool windowfocus --sync "$window"
  sleep 1
  if [ "$seeks" = seeks ]; then
    local strip x y w h
    strip=$(grep -o "timeline strip at [0-9]*,[0-9]* size [0-9]*x[0-9]*" "$log" | tail -1)
    read -r x y w h <<<"$(echo "$strip" | sed -E 's/.* at ([0-9]+),([0-9]+) size ([0-9]+)x([0-9]+)/\1 \2 \3 \4/')"
    for f in 0.62 0.21 0.83 0.4 0.07; do
      local before
      before=$(grep -c "seek shown in" "$log" || true)
      xdotool mousemove "$(python3 -c "print(int($x + 10 + $f * ($w - 20)))")" $((y + h / 2)) click 1
      for _ in $(seq 40); do [ "$(grep -c "seek shown in" "$log" || true)" -gt "$before" ] && break; sleep 0.1; done
      sleep 0.5
    done
  else
    local t0 c0 t1 c1
    xdotool key space
    sleep 1
    t0=$(date +%s.%N); c0=$(cpu_ticks $app)
    sleep $((SECONDS_PLAYED - 1))
    t1=$(date +%s.%N); c1=$(cpu_ticks $app)
    echo "cpu $(python3 -c "print(round(($c1 - $c0) / $(getconf CLK_TCK) / ($t1 - $t0) * 100))")" >"$WORK/$name.proc"
    echo "rss $(awk '/VmRSS/ {print int($2 / 1024)}' /proc/$app/status)" >>"$WORK/$name.proc"
    xdotool key space
  fi
  xdotool key ctrl+q
  for _ in $(seq 100); do kill -0 $app 2>/dev/null || break; sleep 0.2; done
  kill $app 2>/dev/null || true
  python3 - "$name" "$stats" "$log" "$WORK/$name.proc" "$reverse" <<'PY' | tee "$WORK/$name.txt"
import json, sys, re, os
name, stats, log, proc, reverse = sys.argv[1:6]
FPS = 30000 / 1001
if name == "seek":
    ms = [int(m) for m in re.findall(r"seek shown in (\d+) ms", open(log).read())]
    print(f"{name}: seek while paused, every tile shows the new picture in: {ms} ms (max {max(ms) if ms else 'n/a'})")
    sys.exit(0)
lines = [json.loads(l) for l in open(stats)] if os.path.exists(stats) else []
if len(lines) < 3:
    print(f"{name}: too few statistics lines ({len(lines)})"); sys.exit(0)
body = lines[1:]  # after the first second
tiles = len(body[0]["tiles"])
def pct(a, b): return f"{100 * a / b:.1f} %" if b else "n/a"
out = [f"{name}: {tiles} tiles, output {body[-1]['audio']['output']}"]
tenth = re.findall(r"every tile's tenth picture after play in (\d+) ms", open(log).read())
first = lines[0]
out.append(f"  start: every tile's tenth picture after play in {tenth[0] + ' ms' if tenth else 'n/a'}; "
           f"first second: timeline {first['timeline']:.2f} s, shown / due "
           + ", ".join(f"{t['shown']} / {first['timeline'] * FPS:.0f}" for t in first["tiles"]))
if reverse:
    back = [(a, b) for a, b in zip(lines, lines[1:]) if b["rate"] < 0 and a["rate"] < 0]
    for t in range(tiles):
        shown = sum(b["tiles"][t]["shown"] for _, b in back)
        due = sum(abs(b["timeline"] - a["timeline"]) for a, b in back) * FPS
        out.append(f"  backward pass, tile {t}: shown {shown} / due {due:.0f} = {pct(shown, due)} over {len(back)} s")
else:
    for t in range(tiles):
        shown = sum(l["tiles"][t]["shown"] for l in body)
        dropped = sum(l["tiles"][t]["dropped"] for l in body)
        due = (body[-1]["timeline"] - lines[0]["timeline"]) * FPS
        dec = sum(l["tiles"][t]["decodeMs"] for l in body) / len(body)
        out.append(f"  tile {t}: shown {shown} / due {due:.0f} = {pct(shown, due)}, dropped {dropped}, "
                   f"{shown / len(body):.1f} pictures/s, decoding {dec:.0f} ms/s")
under = body[-1]["audio"]["underruns"] - lines[0]["audio"]["underruns"]
offs = sorted(abs(l["audio"]["offsetMs"]) for l in body if l["audio"]["offsetMs"] is not None)
p95 = offs[min(len(offs) - 1, int(0.95 * len(offs)))] if offs else None
out.append(f"  underruns after the first second: {under}; offset |heard - shown| p95: "
           + (f"{p95:.1f} ms" if p95 is not None else "n/a"))
ov = [l["overlays"] for l in body if "overlays" in l]
if ov:
    out.append(f"  overlays at {ov[-1]['size']}: work per tick mean {sum(o['meanMs'] for o in ov) / len(ov):.2f} ms, "
               f"longest {max(o['maxMs'] for o in ov):.2f} ms")
if os.path.exists(proc):
    d = dict(l.split() for l in open(proc))
    out.append(f"  CPU {d['cpu']} % (of one core), resident memory {d['rss']} MB")
print("\n".join(out))
PY
}

for c in ${CASES:-hd2 sd2 rev2 hd4 seek hd4copies rev4copies hd4making hd2gps}; do
  case $c in
    hd2) run hd2 "" play off ZNTA0001 ZNTB0001 ;;
    sd2) run sd2 "" play off ZNTC0001 ZNTD0001 ;;
    rev2) run rev2 "1-3" play off ZNTA0001 ZNTB0001 ;;
    hd4) run hd4 "" play off ZNTE0001 ZNTF0001 ZNTG0001 ZNTH0001 ;;
    hd4copies) run hd4copies "" play ready ZNTI0001 ZNTJ0001 ZNTK0001 ZNTL0001 ;;
    rev4copies) run rev4copies "1-3" play ready ZNTI0001 ZNTJ0001 ZNTK0001 ZNTL0001 ;;
    hd4making) run hd4making "" play making ZNTI0001 ZNTJ0001 ZNTK0001 ZNTL0001 ;;
    seek) run seek "" seeks off ZNTA0001 ZNTB0001 ;;
    hd2gps) run hd2gps "" play off gps/ZNTA0001 gps/ZNTB0001 ;;
  esac
done
echo "summaries in $WORK/*.txt" >&2
