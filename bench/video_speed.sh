#!/usr/bin/env bash
# The bundled tour rendered headless into each video format at one size:
# seconds of video made per second of wall time (the best of a few runs,
# the machine may be busy), beside the run without a video. Then the MP4
# and the MKV beside the FFmpeg command line making the same streams from
# the same pictures and sound (the lossless video's, decoded beforehand to
# raw frames): the whole run of the program against FFmpeg's encoding
# alone, each the best of the runs, taken in turns.
#
#   bench/video_speed.sh [build dir] [WxH] [runs]
set -euo pipefail
build=${1:-build/release}
size=${2:-960x720}
runs=${3:-3}
binary=$(realpath "$build/src/luminota")
picture=$(realpath "$build/examples/luminota.bsv")
keys=$(realpath examples/tour.keys)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$picture" "$work/luminota.bsv"
cd "$work"

seconds_of() {  # seconds_of COMMAND...: the wall time of one run, in seconds
  local t0 t1
  t0=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  t1=$(date +%s.%N)
  echo "$t1 $t0" | awk '{print $1 - $2}'
}

luminota() {
  "$binary" --headless --quiet --keys "$keys" --wav tour.wav "$@"
}

best_wall() {  # best_wall ARGS...: the shortest wall time of $runs runs, in seconds
  local best=
  for _ in $(seq "$runs"); do
    best=$(echo "$(seconds_of luminota "$@") $best" | awk '{print ($2 == "" || $1 < $2) ? $1 : $2}')
  done
  echo "$best"
}

wall=$(best_wall)
seconds=$(soxi -D tour.wav)
printf "%-28s %8s s wall  %7.1fx real time\n" "wav only" "$(printf %.2f "$wall")" \
  "$(echo "$seconds $wall" | awk '{print $1 / $2}')"
for ext in mp4 webm mkv; do
  wall=$(best_wall --video "tour.$ext" --video-size "$size")
  printf "%-28s %8s s wall  %7.1fx real time  %s\n" "$ext $size, ${seconds%.*} s of video" \
    "$(printf %.2f "$wall")" "$(echo "$seconds $wall" | awk '{print $1 / $2}')" \
    "$(du -h "tour.$ext" | cut -f1)"
done

# The same pictures (only those the program sends, at their times) and the
# same samples, raw, for the command line to read.
ffmpeg -v error -y -i tour.mkv -fps_mode passthrough -c:v rawvideo -c:a pcm_f32le frames.nut
reference() {  # reference mp4|mkv: FFmpeg's command line making the program's streams
  case $1 in
    mp4) ffmpeg -v error -y -i frames.nut -fps_mode passthrough -c:v libx264 -preset superfast \
      -crf 16 -g 20 -bf 0 -pix_fmt yuv420p -c:a aac -b:a 160k ref.mp4 ;;
    mkv) ffmpeg -v error -y -i frames.nut -fps_mode passthrough -c:v ffv1 -level 3 -slices 16 \
      -g 20 -c:a flac ref.mkv ;;
  esac
}
for ext in mp4 mkv; do
  ours= theirs=
  for _ in $(seq "$runs"); do
    ours=$(echo "$(seconds_of luminota --video "tour.$ext" --video-size "$size") $ours" |
      awk '{print ($2 == "" || $1 < $2) ? $1 : $2}')
    theirs=$(echo "$(seconds_of reference "$ext") $theirs" |
      awk '{print ($2 == "" || $1 < $2) ? $1 : $2}')
  done
  printf "%-28s %8s s wall  ffmpeg on the same frames %5s s  %5.2fx its time\n" \
    "$ext $size beside ffmpeg" "$(printf %.2f "$ours")" "$(printf %.2f "$theirs")" \
    "$(echo "$ours $theirs" | awk '{print $1 / $2}')"
done
