#!/usr/bin/env bash
# Export speed against the ffmpeg command line doing the same composition.
#
#   bench/export.sh [BUILD_DIR] [RUNS]      (defaults: build, 3)
#   CPUS=0,1 bench/export.sh ...            (both sides bound to these cores, as on a two-core machine)
#
# Three kinds of footage, made here from ffmpeg's test sources (moving pattern
# with grain, B-frames, sound) with the demo's GPS logs and recording dates, so
# that every overlay is drawn:
#   two480   two 854 x 480 29.97 movies side by side (20 s)
#   four1080 four 1920 x 1080 29.97 movies in the grid, GOP 15 with B-frames, 20 Mbit/s (10 s)
#   one4k    one 3840 x 2160 29.97 movie, GOP 60, 40 Mbit/s (10 s)
# coded at a steady bit rate (a one-second buffer), as cameras do.
# Each is exported with setting 1 (1920 x 1080, 14 Mbit/s), theme A and a title,
# and composed by ffmpeg the same way (scale, hstack/xstack, pad, a shaded band
# and drawtext for the changing numbers, the same x264 preset and bit rate, AAC).
# The two run alternately RUNS times; the medians and their ratio are printed,
# then the per-stage account of our last run (export --stats), and the PSNR of
# our export against the same export with every picture decoded in full
# (--full-decode: shrunk movies otherwise leave out the loop filter's work),
# beside that of a second full decode against the first.
# Then: the cost of a reverse segment, the peak memory of the four-movie export, and a draft of it
# (from the preview copies) against the full export.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
RUNS=${2:-3}
CLI=$BUILD/src/cli/orbalo-cli
[ -x "$CLI" ] || { echo "build first: scripts/build $BUILD" >&2; exit 1; }
command -v bc >/dev/null && [ -x /usr/bin/time ] || { echo "needs bc and time (ORBALO_WITH_BENCH=1 scripts/setup)" >&2; exit 1; }
WORK=$BUILD/bench-export
# Every timed command runs bound to the given cores, when there are any.
PIN=()
[ -n "${CPUS:-}" ] && PIN=(taskset -c "$CPUS")
# The preset the export picks for setting 1 (see src/media/MovieWriter.cpp); both sides use it.
PRESET=${PRESET:-superfast}
mkdir -p "$WORK/out"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

now() { date +%s.%N; }
median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# The folder's tag table, so that the movies made here are known as GPS movies.
write_tag_table() {
  local dir=$1; shift
  {
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">'
    echo '<plist version="1.0"><dict>'
    for name in "$@"; do
      local f=$dir/$name born
      born=$(stat -c %W "$f"); [ "$born" -gt 0 ] || born=$(stat -c %Y "$f")
      echo "<key>$name</key><dict><key>DateCreated</key><date>$(date -u -d "@$born" +%Y-%m-%dT%H:%M:%SZ)</date>"
      echo "<key>FileSize</key><integer>$(stat -c %s "$f")</integer><key>GPSTrack</key><integer>2048</integer></dict>"
    done
    echo '</dict></plist>'
  } >"$dir/.HashTable.xml"
}

# make_footage DIR COUNT WxH SECONDS GOP BITRATE: COUNT movies ZNTA0001.MP4...
make_footage() {
  local dir=$1 count=$2 size=$3 seconds=$4 gop=$5 rate=$6
  [ -f "$dir/made-steady" ] && return 0
  rm -rf "$dir"; mkdir -p "$dir/demo"
  # The demo gives the GPS logs, the sound and the recording dates.
  "$CLI" demo --force --movies "$(( count < 2 ? 2 : count ))" --seconds "$seconds" --size 320x180 "$dir/demo" >/dev/null 2>&1
  local names=() letters=(A B C D)
  for ((i = 0; i < count; i++)); do
    local name=ZNT${letters[$i]}0001
    echo "making $dir/$name.MP4 ($size, $seconds s)" >&2
    ffmpeg -loglevel error -y -i "$dir/demo/$name.MP4" \
      -f lavfi -i "testsrc2=size=$size:rate=30000/1001,noise=alls=8:allf=t" \
      -map 1:v -map 0:a -t "$seconds" -c:v libx264 -preset superfast -bf 3 -g "$gop" -b:v "$rate" -maxrate "$rate" -bufsize "$rate" \
      -c:a copy -map_metadata 0 -f mov "$dir/$name.MP4"
    cp "$dir/demo/$name.LOG" "$dir/"
    names+=("$name.MP4")
  done
  rm -rf "$dir/demo"
  write_tag_table "$dir" "${names[@]}"
  touch "$dir/made-steady"
}

FONT=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
DT="fontfile=$FONT:fontcolor=white:shadowcolor=black:shadowx=2:shadowy=2"
OVERLAYS="drawbox=x=0:y=763:w=1920:h=317:color=black@0.4:t=fill,\
drawtext=$DT:fontsize=90:x=80:y=900:text='%{eif\:20+10*sin(t/3)\:d} km/h',\
drawtext=$DT:fontsize=44:x=1130:y=990:text='%{eif\:t*7\:d} m',\
drawtext=$DT:fontsize=44:x=800:y=990:text='%{pts\:hms}',\
drawtext=$DT:fontsize=44:x=480:y=990:text='00\:00\:10',\
drawtext=$DT:fontsize=36:x=500:y=930:text='%{localtime\:%X}',\
drawtext=$DT:fontsize=80:x=40:y=60:text='Lake ride'"

# Runs our export; prints "frames seconds" and keeps the statistics in $WORK/out/stats.
run_ours() {
  local out=$WORK/out/ours
  rm -rf "$out"; mkdir -p "$out"
  local t0 t1
  t0=$(now)
  "${PIN[@]}" "$CLI" export --setting 1 --theme A --title "Lake ride" --preset "$PRESET" --stats --out "$out" "$@" \
    >"$WORK/out/log.out" 2>"$WORK/out/log.err"
  t1=$(now)
  sed -n '/^export statistics/,$p' "$WORK/out/log.err" >"$WORK/out/stats"
  echo "$(sed -n 's/^\([0-9]*\) frames in.*/\1/p' "$WORK/out/log.err") $(echo "$t1 - $t0" | bc -l)"
}

# run_ffmpeg FRAMES FILTER MOVIE...: prints seconds.
run_ffmpeg() {
  local frames=$1 filter=$2; shift 2
  local inputs=() t0 t1
  for m in "$@"; do inputs+=(-i "$m"); done
  t0=$(now)
  "${PIN[@]}" ffmpeg -loglevel error -y "${inputs[@]}" -filter_complex "$filter" -map "[v]" -map 0:a -frames:v "$frames" \
    -c:v libx264 -preset "$PRESET" -profile:v high -b:v 14M -r 30000/1001 -c:a aac -b:a 128k -ar 48000 -ac 2 \
    -f mov "$WORK/out/ffmpeg.mov"
  t1=$(now)
  echo "$t1 - $t0" | bc -l
}

# compare NAME LAYOUT FILTER MOVIE...
compare() {
  local name=$1 layout=$2 filter=$3; shift 3
  local layoutArgs=()
  [ "$layout" = - ] || layoutArgs=(--layout "$layout")
  echo "== $name: $# movie(s), $RUNS alternating runs"
  local ours=() theirs=() frames=0
  for ((r = 0; r < RUNS; r++)); do
    local f s
    read -r f s < <(run_ours "${layoutArgs[@]}" "$@")
    frames=$f
    ours+=("$s")
    theirs+=("$(run_ffmpeg "$frames" "$filter" "$@")")
  done
  local o t
  o=$(printf '%s\n' "${ours[@]}" | median)
  t=$(printf '%s\n' "${theirs[@]}" | median)
  printf "%s: %d frames; orbalo-cli %.2f s (%.1f fps, %.2fx real time), ffmpeg %.2f s (%.1f fps); ratio ours/ffmpeg %.2f\n" \
    "$name" "$frames" "$o" "$(echo "$frames / $o" | bc -l)" "$(echo "$frames / $o / 29.97" | bc -l)" \
    "$t" "$(echo "$frames / $t" | bc -l)" "$(echo "$o / $t" | bc -l)"
  sed 's/^/    /' "$WORK/out/stats"
  # The pictures against a full decode of the same export. The encoder's rate
  # control, spread over its threads, does not give the same pictures twice: two
  # full decodes against each other say how far apart the same export can come out.
  local full=$WORK/out/full
  cp "$WORK/out/ours"/*.MP4 "$WORK/out/reduced.mp4"
  for n in 1 2; do
    rm -rf "$full$n"; mkdir -p "$full$n"
    "$CLI" export --setting 1 --theme A --title "Lake ride" --preset "$PRESET" --full-decode --out "$full$n" \
      "${layoutArgs[@]}" "$@" >/dev/null 2>&1
  done
  printf "    PSNR against the export with every picture decoded in full: ours %s dB (a second full decode: %s dB)\n" \
    "$(psnr "$WORK/out/reduced.mp4" "$full"1/*.MP4)" "$(psnr "$full"2/*.MP4 "$full"1/*.MP4)"
}

# psnr A B [SIZE]: the average PSNR of A's pictures against B's, B scaled to
# SIZE (W:H) when given (dB; "inf" when equal).
psnr() {
  local scale=${3:+,scale=$3:flags=bicubic}
  ffmpeg -loglevel info -i "$1" -i "$2" -filter_complex "[1:v]null$scale[b];[0:v][b]psnr=shortest=1" -f null - 2>&1 |
    sed -n 's/.*PSNR.* average:\([0-9.inf]*\).*/\1/p' | tail -1
}

F480=$WORK/two480
F1080=$WORK/four1080
F4K=$WORK/one4k
make_footage "$F480" 2 854x480 20 60 4M
make_footage "$F1080" 4 1920x1080 10 15 20M
make_footage "$F4K" 1 3840x2160 10 60 40M

compare two480 0 "[0:v]scale=960:540[a];[1:v]scale=960:540[b];[a][b]hstack,pad=1920:1080:0:270,$OVERLAYS[v]" \
  "$F480/ZNTA0001.MP4" "$F480/ZNTB0001.MP4"
compare four1080 5 "[0:v]scale=960:540[a];[1:v]scale=960:540[b];[2:v]scale=960:540[c];[3:v]scale=960:540[d];\
[a][b][c][d]xstack=inputs=4:layout=0_0|w0_0|0_h0|w0_h0,$OVERLAYS[v]" \
  "$F1080/ZNTA0001.MP4" "$F1080/ZNTB0001.MP4" "$F1080/ZNTC0001.MP4" "$F1080/ZNTD0001.MP4"
compare one4k - "[0:v]scale=1920:1080,$OVERLAYS[v]" "$F4K/ZNTA0001.MP4"

echo "== reverse segment 3-5 s (forward, backward x1/2, forward x1/2), two480"
read -r FRAMES OSEC < <(run_ours --layout 0 "$F480/ZNTA0001.MP4" "$F480/ZNTB0001.MP4")
read -r RFRAMES RSEC < <(run_ours --layout 0 --reverse 3-5 "$F480/ZNTA0001.MP4" "$F480/ZNTB0001.MP4")
PLAIN=$(echo "$OSEC / $FRAMES" | bc -l)
SPAN_FRAMES=$((RFRAMES - FRAMES + 60))
SPAN_COST=$(echo "($RSEC - $OSEC + 60 * $PLAIN) / $SPAN_FRAMES" | bc -l)
printf "%d frames in %.2f s; over the segment's span: %.2fx the plain cost per frame (goal: at most 2)\n" \
  "$RFRAMES" "$RSEC" "$(echo "$SPAN_COST / $PLAIN" | bc -l)"

echo "== four 1080p movies in the grid: peak resident memory"
rm -rf "$WORK/out/run4"; mkdir -p "$WORK/out/run4"
"${PIN[@]}" /usr/bin/time -f "%M" -o "$WORK/out/rss" "$CLI" export --setting 1 --layout 5 --preset "$PRESET" --out "$WORK/out/run4" \
  "$F1080"/ZNTA0001.MP4 "$F1080"/ZNTB0001.MP4 "$F1080"/ZNTC0001.MP4 "$F1080"/ZNTD0001.MP4 >/dev/null 2>&1
printf "peak resident memory: %d MB (goal: under 600 MB)\n" "$(( $(cat "$WORK/out/rss") / 1024 ))"

echo "== four 1080p movies in the grid: a draft from the preview copies (goal: at most 0.35 of the full export)"
# The draft's copies live in the bench's own cache folder: the first draft makes them (its time
# says what making them costs), then full exports and drafts run alternately with the copies there.
DRAFT_CACHE=$WORK/cache
rm -rf "$DRAFT_CACHE"
read -r _ MAKING < <(XDG_CACHE_HOME=$DRAFT_CACHE run_ours --layout 5 --draft \
  "$F1080"/ZNTA0001.MP4 "$F1080"/ZNTB0001.MP4 "$F1080"/ZNTC0001.MP4 "$F1080"/ZNTD0001.MP4)
fulls=() drafts=()
for ((r = 0; r < RUNS; r++)); do
  read -r _ s < <(run_ours --layout 5 "$F1080"/ZNTA0001.MP4 "$F1080"/ZNTB0001.MP4 "$F1080"/ZNTC0001.MP4 "$F1080"/ZNTD0001.MP4)
  fulls+=("$s")
  read -r _ s < <(XDG_CACHE_HOME=$DRAFT_CACHE run_ours --layout 5 --draft \
    "$F1080"/ZNTA0001.MP4 "$F1080"/ZNTB0001.MP4 "$F1080"/ZNTC0001.MP4 "$F1080"/ZNTD0001.MP4)
  drafts+=("$s")
done
FULL=$(printf '%s\n' "${fulls[@]}" | median)
DRAFT=$(printf '%s\n' "${drafts[@]}" | median)
printf "full export %.2f s, draft %.2f s with the copies there (ratio %.2f), %.2f s when it makes them first (ratio %.2f)\n" \
  "$FULL" "$DRAFT" "$(echo "$DRAFT / $FULL" | bc -l)" "$MAKING" "$(echo "$MAKING / $FULL" | bc -l)"
# The last run was a draft: its pictures against the full export's, scaled to its size.
cp "$WORK/out/ours"/*.MP4 "$WORK/out/draft.mp4"
run_ours --layout 5 "$F1080"/ZNTA0001.MP4 "$F1080"/ZNTB0001.MP4 "$F1080"/ZNTC0001.MP4 "$F1080"/ZNTD0001.MP4 >/dev/null
printf "PSNR of the draft against the full export scaled to 960 x 540: %s dB\n" \
  "$(psnr "$WORK/out/draft.mp4" "$WORK/out/ours"/*.MP4 960:540)"
