#!/usr/bin/env bash
# Making a preview copy against only decoding the same movie.
#
#   bench/preview-copy.sh [BUILD_DIR]      (default: build)
#
# The movie: MINUTES (default 10) of 1920 x 1080 29.97 H.264 from ffmpeg's moving
# test pattern with grain, GOP 15 with B-frames, about 20 Mbit/s. It is made once
# (a 20 s piece encoded, then repeated without re-encoding) and kept under
# BUILD_DIR/bench-preview-copy.
# Measured in one run, one after the other:
#   decode   ffmpeg -threads 2 -i MOVIE -f null -           (decoding only, both cores)
#   copy     orbalo-cli preview-copy --format F MOVIE       for each F in FORMATS (default "h264")
# and printed: the times, copy/decode (the goal: 1.3 at most), the copy's size and the
# CPU time one thread takes to decode a picture of the copy (ffmpeg -benchmark).
# FORMATS="h264 mjpeg" compares the two copy formats.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
MINUTES=${MINUTES:-10}
FORMATS=${FORMATS:-h264}
CLI=$BUILD/src/cli/orbalo-cli
[ -x "$CLI" ] || { echo "build first: ninja -C $BUILD orbalo-cli" >&2; exit 1; }
command -v ffmpeg >/dev/null || { echo "needs the ffmpeg command line" >&2; exit 1; }
WORK=$BUILD/bench-preview-copy
mkdir -p "$WORK"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

now() { date +%s.%N; }
calc() { awk "BEGIN { printf \"$1\n\", $2 }"; }

PIECE=$WORK/piece-1080p2997.mp4
MOVIE=$WORK/movie-${MINUTES}min-1080p2997.mp4
if [ ! -s "$PIECE" ]; then
  echo "making the 20 s piece (once)..." >&2
  ffmpeg -hide_banner -loglevel error -y \
    -f lavfi -i "testsrc2=s=1920x1080:r=30000/1001,noise=alls=10:allf=t+u" -frames:v 600 \
    -c:v libx264 -preset veryfast -b:v 20M -maxrate 24M -bufsize 20M -g 15 -bf 2 -pix_fmt yuv420p \
    "$PIECE.tmp.mp4"
  mv "$PIECE.tmp.mp4" "$PIECE"
fi
if [ ! -s "$MOVIE" ]; then
  echo "making the $MINUTES-minute movie (once)..." >&2
  LIST=$WORK/pieces.txt
  : > "$LIST"
  for _ in $(seq $((MINUTES * 3))); do echo "file '$(realpath "$PIECE")'" >> "$LIST"; done
  ffmpeg -hide_banner -loglevel error -y -f concat -safe 0 -i "$LIST" -c copy "$MOVIE.tmp.mp4"
  mv "$MOVIE.tmp.mp4" "$MOVIE"
fi

PICTURES=$(ffprobe -v error -select_streams v:0 -count_packets -show_entries stream=nb_read_packets -of csv=p=0 "$MOVIE")
BITRATE=$(ffprobe -v error -show_entries format=bit_rate -of csv=p=0 "$MOVIE")
echo "movie: $MOVIE, $PICTURES pictures, $(calc '%.1f' "$BITRATE / 1e6") Mbit/s"

start=$(now)
ffmpeg -hide_banner -loglevel error -nostats -threads 2 -i "$MOVIE" -f null -
DECODE=$(calc '%.2f' "$(now) - $start")
echo "decode only (ffmpeg -threads 2): $DECODE s, $(calc '%.2f' "1000 * $DECODE / $PICTURES") ms/picture"

for FORMAT in $FORMATS; do
  COPY=$WORK/copy-$FORMAT.mov
  rm -f "$COPY"
  start=$(now)
  FIGURES=$("$CLI" preview-copy --format "$FORMAT" --out "$COPY" "$MOVIE" | tail -1)
  MADE=$(calc '%.2f' "$(now) - $start")
  SIZE=$(stat -c %s "$COPY")
  BENCH=$(ffmpeg -hide_banner -nostats -benchmark -threads 1 -i "$COPY" -f null - 2>&1 | grep -o 'utime=[0-9.]*s' | tr -dc '0-9.')
  echo "copy ($FORMAT): $MADE s, copy/decode $(calc '%.2f' "$MADE / $DECODE"), $(calc '%.0f' "$SIZE / 1048576") MB" \
       "($(calc '%.1f' "$SIZE * 8 / 1e6 / ($PICTURES / 29.97)") Mbit/s), decoding the copy:" \
       "$(calc '%.2f' "1000 * $BENCH / $PICTURES") ms/picture on one thread"
  echo "  orbalo-cli: $FIGURES"
  rm -f "$COPY"
done
