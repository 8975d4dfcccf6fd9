#!/usr/bin/env bash
# Export speed against the ffmpeg command line on the demo footage.
#
#   bench/export.sh [BUILD_DIR]      (default: build)
#
# 1. Two 1080p demo movies side by side with the full overlay set, setting 1
#    (1920x1080, 14 Mbit/s, 29.97 fps), exported by orbalo-cli and composed the
#    same way by ffmpeg (scale, hstack, pad, drawtext for the changing numbers,
#    the same x264 preset and bit rate, AAC); frames per second of both and the ratio.
# 2. The same export with a reverse segment: cost per frame over the plain export.
# 3. Four 1080p movies in the grid: peak resident memory.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
CLI=$BUILD/src/cli/orbalo-cli
[ -x "$CLI" ] || { echo "build first: scripts/build $BUILD" >&2; exit 1; }
WORK=$BUILD/bench-export
FOOTAGE=$WORK/footage
FOOTAGE4=$WORK/footage4
# The preset the export picks for setting 1 (see src/media/MovieWriter.cpp); both sides use it.
PRESET=${PRESET:-superfast}
mkdir -p "$WORK/out"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

[ -f "$FOOTAGE/ZNTB0001.MP4" ] || "$CLI" demo --force --movies 2 "$FOOTAGE" >/dev/null
[ -f "$FOOTAGE4/ZNTD0001.MP4" ] || "$CLI" demo --force --movies 4 "$FOOTAGE4" >/dev/null
A=$FOOTAGE/ZNTA0001.MP4
B=$FOOTAGE/ZNTB0001.MP4

now() { date +%s.%N; }

# Runs an export; prints "frames seconds".
run_export() {
  local out=$WORK/out/run
  rm -rf "$out"; mkdir -p "$out"
  local log=$WORK/out/log
  local t0 t1
  t0=$(now)
  "$CLI" export --setting 1 --theme A --title "Lake ride" --preset $PRESET --out "$out" "$@" >"$log.out" 2>"$log.err"
  t1=$(now)
  local frames
  frames=$(sed -n 's/^\([0-9]*\) frames in.*/\1/p' "$log.err")
  echo "$frames $(echo "$t1 - $t0" | bc -l)"
}

echo "== orbalo-cli export: two 1080p movies side by side, overlays, setting 1"
read -r FRAMES OSEC < <(run_export --layout 0 "$A" "$B")
OFPS=$(echo "$FRAMES / $OSEC" | bc -l)
printf "orbalo-cli: %d frames in %.2f s = %.1f fps (whole command: sound, composition, encoding)\n" "$FRAMES" "$OSEC" "$OFPS"

echo "== ffmpeg: the same composition"
SECS=$(echo "$FRAMES * 100 / 2997" | bc -l)
FONT=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
DT="fontfile=$FONT:fontcolor=white:shadowcolor=black:shadowx=2:shadowy=2"
FILTER="[0:v]scale=960:540[a];[1:v]scale=960:540[b];[a][b]hstack,pad=1920:1080:0:270,\
drawbox=x=0:y=763:w=1920:h=317:color=black@0.4:t=fill,\
drawtext=$DT:fontsize=90:x=80:y=900:text='%{eif\:20+10*sin(t/3)\:d} km/h',\
drawtext=$DT:fontsize=44:x=1130:y=990:text='%{eif\:t*7\:d} m',\
drawtext=$DT:fontsize=44:x=800:y=990:text='%{pts\:hms}',\
drawtext=$DT:fontsize=44:x=480:y=990:text='00\:00\:10',\
drawtext=$DT:fontsize=36:x=500:y=930:text='%{localtime\:%X}',\
drawtext=$DT:fontsize=80:x=40:y=60:text='Lake ride'"
t0=$(now)
ffmpeg -loglevel error -y -i "$A" -i "$B" -filter_complex "$FILTER" -frames:v "$FRAMES" -t "$SECS" \
  -c:v libx264 -preset $PRESET -profile:v high -b:v 14M -r 30000/1001 -c:a aac -b:a 128k -ar 48000 -ac 2 \
  -f mov "$WORK/out/ffmpeg.mov"
t1=$(now)
FSEC=$(echo "$t1 - $t0" | bc -l)
FFPS=$(echo "$FRAMES / $FSEC" | bc -l)
printf "ffmpeg:     %d frames in %.2f s = %.1f fps\n" "$FRAMES" "$FSEC" "$FFPS"
printf "ratio (orbalo-cli / ffmpeg): %.2f   real time: %.2fx\n" "$(echo "$OFPS / $FFPS" | bc -l)" "$(echo "$OFPS / 29.97" | bc -l)"

echo "== reverse segment 3-5 s (forward, backward x1/2, forward x1/2)"
read -r RFRAMES RSEC < <(run_export --layout 0 --reverse 3-5 "$A" "$B")
PLAIN=$(echo "$OSEC / $FRAMES" | bc -l)
REV=$(echo "$RSEC / $RFRAMES" | bc -l)
printf "%d frames in %.2f s = %.1f fps; cost per frame %.2fx the plain export's (whole export)\n" \
  "$RFRAMES" "$RSEC" "$(echo "$RFRAMES / $RSEC" | bc -l)" "$(echo "$REV / $PLAIN" | bc -l)"
EXTRA_FRAMES=$((RFRAMES - FRAMES))
SPAN_FRAMES=$((EXTRA_FRAMES + 60))
SPAN_COST=$(echo "($RSEC - $OSEC + 60 * $PLAIN) / $SPAN_FRAMES" | bc -l)
printf "over the segment's span: %.2fx the plain cost per frame (goal: at most 2)\n" "$(echo "$SPAN_COST / $PLAIN" | bc -l)"

echo "== four 1080p movies in the grid: peak resident memory"
rm -rf "$WORK/out/run4"; mkdir -p "$WORK/out/run4"
/usr/bin/time -f "%M" -o "$WORK/out/rss" "$CLI" export --setting 1 --layout 5 --preset $PRESET --out "$WORK/out/run4" \
  "$FOOTAGE4"/ZNTA0001.MP4 "$FOOTAGE4"/ZNTB0001.MP4 "$FOOTAGE4"/ZNTC0001.MP4 "$FOOTAGE4"/ZNTD0001.MP4 >/dev/null 2>&1
printf "peak resident memory: %d MB (goal: under 600 MB)\n" "$(( $(cat "$WORK/out/rss") / 1024 ))"
