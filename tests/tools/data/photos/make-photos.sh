#!/usr/bin/env bash
# Draws the photograph-like pictures of this folder with ImageMagick: smooth
# light, fractal texture and a little grain, as a camera would give, in four
# kinds (a landscape, a close-up, a night scene, a snow scene). Each is drawn
# from fixed seeds at 320 x 240 and kept as a JPEG of a few tens of KB.
#
#   tests/tools/data/photos/make-photos.sh [folder]
set -euo pipefail
out=${1:-$(dirname "$0")}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
size=320x240

# A fractal texture, grey, then given the colours from DARK to LIGHT.
texture() {  # seed blur dark light file
  convert -size $size -seed "$1" plasma:fractal -colorspace gray -blur "0x$2" -auto-level \
    +level-colors "$3,$4" "$5"
}
# A white shape on black, its edge softened: a mask for -composite.
shape() {  # file draw-commands...
  local file=$1
  shift
  convert -size $size xc:black -fill white "$@" -blur 0x1 "$file"
}
finish() {  # grain file
  convert - -seed 99 -attenuate "$1" +noise Gaussian -depth 8 -quality 88 "$2"
}

# A landscape: a sky from deep to pale blue with clouds, far woods and a
# near meadow, a lake that mirrors the sky.
convert -size $size gradient:'#2f66b0'-'#bcd6ee' "$tmp/sky.png"
texture 11 5 black white "$tmp/clouds.png"
convert "$tmp/clouds.png" -level 55%,100% "$tmp/clouds.png"
convert "$tmp/sky.png" \( -size $size xc:'#f4f6f8' \) "$tmp/clouds.png" -composite "$tmp/sky.png"
texture 12 0.8 '#3d6b22' '#a9c45a' "$tmp/meadow.png"
texture 13 0.6 '#102414' '#4a6a34' "$tmp/woods.png"
shape "$tmp/far.png" -draw "path 'M 0,120 C 60,95 110,100 160,115 S 260,90 320,105 L 320,240 L 0,240 Z'"
shape "$tmp/near.png" -draw "path 'M 0,165 C 80,140 150,150 200,170 S 290,150 320,160 L 320,240 L 0,240 Z'"
shape "$tmp/lake.png" -draw "rectangle 0,205 320,240"
convert "$tmp/sky.png" -flip -modulate 70,80 "$tmp/mirror.png"
convert "$tmp/sky.png" "$tmp/woods.png" "$tmp/far.png" -composite \
  "$tmp/meadow.png" "$tmp/near.png" -composite \
  "$tmp/mirror.png" "$tmp/lake.png" -composite png:- | finish 0.4 "$out/landscape.jpg"

# A close-up: a round fruit lit from the upper left, with a highlight, its
# skin speckled, on a soft cloth.
texture 21 4 '#8a7458' '#e0d0b4' "$tmp/cloth.png"
convert -size 400x400 radial-gradient:'#f0d850'-'#6a1c04' -crop ${size}+90+110 +repage "$tmp/skin.png"
texture 22 0.7 gray35 gray65 "$tmp/speckle.png"
convert "$tmp/skin.png" "$tmp/speckle.png" -compose overlay -composite "$tmp/fruit.png"
shape "$tmp/round.png" -draw "circle 165,125 165,30"
convert -size $size xc:black -fill white -draw "ellipse 130,70 16,10 0,360" -blur 0x6 "$tmp/shine.png"
convert "$tmp/cloth.png" "$tmp/fruit.png" "$tmp/round.png" -composite \
  \( -size $size xc:white \) "$tmp/shine.png" -composite png:- | finish 0.3 "$out/closeup.jpg"

# A night: a dark street under a dark sky, a few lamps with their glow,
# lit windows, most of the picture near black.
texture 31 3 '#020306' '#1c2130' "$tmp/night.png"
convert -size $size xc:black -fill '#ffd27a' \
  -draw "circle 60,90 60,97" -draw "circle 180,80 180,87" -draw "circle 280,95 280,101" \
  -blur 0x12 -level 0%,40% "$tmp/glow.png"
convert -size $size xc:none -fill '#e0a040' \
  -draw "rectangle 100,120 112,136" -draw "rectangle 124,120 136,136" \
  -draw "rectangle 220,110 230,124" -draw "rectangle 240,130 250,144" "$tmp/windows.png"
convert "$tmp/night.png" "$tmp/glow.png" -compose screen -composite \
  "$tmp/windows.png" -compose over -composite png:- | finish 0.6 "$out/night.jpg"

# A snow scene: a white slope under a pale sky, a few dark firs, soft blue
# shadows in the snow.
convert -size $size gradient:'#c8d6ea'-'#f4f7fb' "$tmp/snowsky.png"
texture 41 5 '#aebcd6' '#ffffff' "$tmp/snow.png"
shape "$tmp/slope.png" -draw "path 'M 0,110 C 90,90 200,130 320,100 L 320,240 L 0,240 Z'"
convert -size $size xc:none -fill '#243022' \
  -draw "polygon 60,60 40,120 80,120" -draw "polygon 250,50 230,110 270,110" \
  -draw "polygon 280,80 265,125 295,125" -blur 0x0.8 "$tmp/firs.png"
convert "$tmp/snowsky.png" "$tmp/snow.png" "$tmp/slope.png" -composite \
  "$tmp/firs.png" -composite png:- | finish 0.3 "$out/snow.jpg"

# A dusk: a sky from deep blue to a dull orange at the horizon, dark
# houses against it with lit windows, a wet street that mirrors them.
convert -size 320x150 gradient:'#101a3a'-'#b0683a' "$tmp/dusk-sky.png"
convert -size 320x90 gradient:'#3a2a28'-'#0c0c12' "$tmp/street.png"
convert "$tmp/dusk-sky.png" "$tmp/street.png" -append "$tmp/dusk.png"
texture 51 1 '#0c0e14' '#262a34' "$tmp/walls.png"
shape "$tmp/houses.png" -draw "polygon 0,150 0,95 40,80 80,95 80,150" \
  -draw "rectangle 95,70 150,150" -draw "polygon 160,150 160,100 200,75 240,100 240,150" \
  -draw "rectangle 250,90 320,150"
convert -size $size xc:none -fill '#f0c070' \
  -draw "rectangle 20,110 30,122" -draw "rectangle 50,110 60,122" -draw "rectangle 105,85 115,97" \
  -draw "rectangle 130,85 140,97" -draw "rectangle 105,115 115,127" -draw "rectangle 185,110 195,122" \
  -draw "rectangle 215,110 225,122" -draw "rectangle 265,105 275,117" -draw "rectangle 295,105 305,117" \
  "$tmp/lit.png"
convert "$tmp/lit.png" -crop 320x100+0+50 +repage -flip -blur 0x3 -channel A -evaluate multiply 0.5 \
  +channel -background none -gravity north -extent 320x190 -gravity south -extent $size \
  "$tmp/mirrored.png"
convert "$tmp/dusk.png" "$tmp/walls.png" "$tmp/houses.png" -composite \
  "$tmp/lit.png" -composite "$tmp/mirrored.png" -composite png:- | finish 0.5 "$out/dusk.jpg"
