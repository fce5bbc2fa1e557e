#!/usr/bin/env bash
# Regenerates every picture in resources/art/ from ImageMagick drawing
# primitives. The outputs are committed so builds never need ImageMagick.
#
# Deterministic on a given machine: fixed noise seeds, one worker thread (noise
# under OpenMP depends on scheduling) and no time stamps in the PNG files.
set -euo pipefail

IM=/usr/bin/convert
export MAGICK_THREAD_LIMIT=1 OMP_NUM_THREADS=1

here=$(cd "$(dirname "$0")" && pwd)
out=$here/art
# The same pictures drawn twice as dense, for displays at 200 % (and, resampled, between).
out2=$out/2x
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out" "$out2"

[[ -x $IM ]] || { echo "make_artwork.sh: $IM missing; install imagemagick" >&2; exit 1; }

pick_font() {
  for f in "$@"; do
    [[ -f $f ]] && { echo "$f"; return; }
  done
  echo "make_artwork.sh: none of these fonts exist: $*; install fonts-noto-cjk" >&2
  exit 1
}
NOTO=/usr/share/fonts/opentype/noto
CJK_FONT=$(pick_font "$NOTO/NotoSansCJK-Bold.ttc" /usr/share/fonts/truetype/wqy/wqy-zenhei.ttc)
TITLE_FONT=$(pick_font "$NOTO/NotoSerifCJK-Bold.ttc" "$NOTO/NotoSansCJK-Bold.ttc" \
  /usr/share/fonts/truetype/wqy/wqy-zenhei.ttc)

# PNG without date chunks, always 8-bit RGBA so every reader sees one layout.
save_png() { "$IM" "$1" -strip -define png:exclude-chunks=date,time -depth 8 "PNG32:$2"; }
# The dense drawings: the same, compressed harder (zlib level 9, adaptive row filters).
save_dense_png() {
  "$IM" "$1" -strip -define png:exclude-chunks=date,time -depth 8 -quality 95 "PNG32:$2"
}
# Skin bitmaps: 24-bit, uncompressed, no alpha.
bmp24() { "$IM" "$1" -background black -alpha remove -alpha off -type TrueColor "BMP3:$2"; }
# Their dense drawings are PNG (a quarter of the size of the bitmap), also without alpha.
png24() {
  "$IM" "$1" -background black -alpha remove -alpha off -strip \
    -define png:exclude-chunks=date,time -depth 8 -quality 95 "PNG24:$2"
}
# skin BIG W H NAME: the skin NAME from the large drawing BIG, at W x H and at twice that.
skin() {
  "$IM" "$1" -filter Lanczos -resize "$2x$3!" "$tmp/$4.png"
  bmp24 "$tmp/$4.png" "$out/$4.bmp"
  "$IM" "$1" -filter Lanczos -resize "$(($2 * 2))x$(($3 * 2))!" "$tmp/$4@2x.png"
  png24 "$tmp/$4@2x.png" "$out2/$4@2x.png"
}

# Palette ---------------------------------------------------------------------
GOLD_HI='#fff4c4'
GOLD='#e2b54e'
GOLD_MID='#b8862c'
GOLD_LO='#5c3a0c'

# A 1x256 lookup from shadow to highlight, used to turn a shaded relief into
# polished gold.
"$IM" -size 1x64 gradient:'#1e1204'-"$GOLD_LO" -size 1x64 gradient:"$GOLD_LO"-"$GOLD_MID" \
  -size 1x64 gradient:"$GOLD_MID"-"$GOLD" -size 1x64 gradient:"$GOLD"-"$GOLD_HI" \
  -append "$tmp/gold_clut.png"

# gold_relief MASK OUT [BLUR [RIM]]: white areas of MASK become bevelled gold, the
# rest transparent.
gold_relief() {
  local blur=${3:-2.5} rim=${4:-1}
  "$IM" \( "$1" -alpha off -colorspace gray -morphology Dilate Disk:$rim \
           -background '#0a0604' -alpha shape \) \
    \( "$1" -alpha off -colorspace gray -blur 0x"$blur" -shade 135x30 -auto-level \
       "$tmp/gold_clut.png" -clut \
       \( "$1" -alpha off -colorspace gray \) -compose CopyOpacity -composite \) \
    -compose Over -composite "$2"
}

# ============================================================================
# Launcher background, 1115 x 691 in picture coordinates; the program
# stretches it to 1134 wide, so x positions below are window x * 1115 / 1134.
# launcher_background S OUT draws it S times as dense: every coordinate drawn
# goes through an affine transform (imd), sizes and blurs are multiplied by S. At
# S=2 the outline is the one at S=1 enlarged, so its holes are those of the
# plain picture, pixel for pixel.
# ============================================================================
W=1115 H=691

# x N: the number (or decimal) times the density S.
x() { awk -v v="$1" -v s="$S" 'BEGIN { print v * s }'; }
# imd ARGS...: ImageMagick with every -draw scaled by S. (The -affine setting would not reach
# into parentheses.)
imd() {
  local args=() prev=
  for a in "$@"; do
    [[ $prev == -draw ]] && ((S != 1)) && a="affine $S,0,0,$S,0,0 $a"
    args+=("$a") prev=$a
  done
  "$IM" "${args[@]}"
}

launcher_background() {
local S=$1 result=$2
local SW=$((W * S)) SH=$((H * S))

# Opaque shape: a chamfered body plus the crest rising above its top edge.
BODY='30,36 1085,36 1103,54 1103,658 1085,676 30,676 12,658 12,54'
CREST='44,40 56,22 118,13 176,4 204,4 262,13 324,22 336,40'
if ((S == 1)); then
  imd -size ${SW}x$SH xc:black +antialias -fill white \
    -draw "polygon $BODY" -draw "polygon $CREST" "$tmp/shape.png"
else
  imd "$tmp/shape.png" -sample "$((100 * S))%" "$tmp/shape_$S.png"
fi
local shape=$tmp/shape.png
((S == 1)) || shape=$tmp/shape_$S.png

# Body: a dark violet-black gradient with a faint leather grain.
imd -size ${SW}x$SH gradient:'#221b29'-'#0c0a10' \
  \( -size ${SW}x$SH xc:gray50 -seed 11 +noise Gaussian -colorspace gray -blur 0x"$(x 1.2)" \
     -auto-level +level 44%,56% \) -compose SoftLight -composite \
  \( -size ${SW}x$SH radial-gradient:'#00000000'-'#000000b0' \) -compose Over -composite \
  "$tmp/body.png"

# --- Left painting: night sky over mountains and a lit castle -----------------
PX=34 PY=50 PW=296 PH=515

# rnd_awk SEED AWK-ARGS...: runs the awk program in $AWK_BODY with a seeded
# generator rnd() (Park-Miller; awk's own rand() differs between awks).
rnd_awk() {
  local seed=$1
  shift
  awk -v seed="$seed" "$@" 'function rnd() { seed = (seed * 16807) % 2147483647; return seed / 2147483647 }
    '"$AWK_BODY"
}

# ridge SEED BASE AMP: midpoint-displacement skyline across the painting,
# closed along the bottom, as a polygon point list.
ridge() {
  AWK_BODY='BEGIN {
      n = 64; y[0] = base + (rnd() - .5) * amp; y[n] = base + (rnd() - .5) * amp
      for (step = n; step > 1; step /= 2)
        for (i = 0; i < n; i += step) {
          m = i + step / 2
          y[m] = (y[i] + y[i + step]) / 2 + (rnd() - .5) * amp * step / n * 2
        }
      for (i = 0; i <= n; i++) printf "%d,%d ", i * w / n, y[i]
      printf "%d,%d 0,%d\n", w, h, h
    }' rnd_awk "$1" -v base="$2" -v amp="$3" -v w="$PW" -v h="$PH"
}

local PSW=$((PW * S)) PSH=$((PH * S))
imd -size ${PSW}x$((170 * S)) gradient:'#05071a'-'#17173d' \
  -size ${PSW}x$((130 * S)) gradient:'#17173d'-'#4a2350' \
  -size ${PSW}x$((110 * S)) gradient:'#4a2350'-'#b24a2c' \
  -size ${PSW}x$((105 * S)) gradient:'#b24a2c'-'#3a120e' -append "$tmp/sky.png"

# Stars: a seeded scatter, brighter and denser towards the zenith.
AWK_BODY='BEGIN {
    for (i = 0; i < 90; i++) {
      x = int(rnd() * w); y = int(rnd() * rnd() * 260); b = 120 + int(rnd() * 135)
      r = rnd() < .12 ? 1.2 : .5
      printf "-fill\nrgb(%d,%d,%d)\n-draw\ncircle %d,%d %.1f,%d\n", b, b, int(b * .95), x, y, x + r, y
    }
  }'
mapfile -t STARS < <(rnd_awk 4242 -v w="$PW")
imd -size ${PSW}x$PSH xc:black "${STARS[@]}" \( +clone -blur 0x"$(x 1.5)" \) -compose Screen -composite \
  "$tmp/stars.png"

# Moon with a halo.
imd -size ${PSW}x$PSH xc:none \
  \( -size ${PSW}x$PSH xc:none -fill '#ffe2a060' -draw 'circle 214,112 214,190' -blur 0x"$(x 26)" \) \
  -compose Over -composite \
  -fill '#fff1d2' -draw 'circle 214,112 214,140' \
  -fill '#e6d2a6' -draw 'circle 204,104 204,110' -draw 'circle 224,122 224,126' \
  -draw 'circle 220,100 220,103' "$tmp/moon.png"

FAR=$(ridge 101 300 150)
MID=$(ridge 202 372 110)
NEAR=$(ridge 303 440 70)
# The castle's crag rises from the middle range.
CRAG='70,513 70,380 84,330 96,318 108,282 146,282 160,316 176,330 196,380 196,513'
# Towers: body rectangles and their roofs.
CASTLE=(
  'rectangle 110,230 124,284' 'polygon 107,230 117,200 127,230'
  'rectangle 136,212 152,284' 'polygon 133,212 144,172 155,212'
  'rectangle 124,248 136,284' 'rectangle 94,254 110,284' 'polygon 92,254 102,234 112,254'
  'rectangle 152,250 166,284' 'polygon 150,250 159,230 168,250'
  'rectangle 124,242 126,248' 'rectangle 129,242 131,248' 'rectangle 134,242 136,248'
  'line 144,172 144,156'
)
castle=()
for c in "${CASTLE[@]}"; do castle+=(-draw "$c"); done
imd -size ${PSW}x$PSH xc:none \
  -fill '#3a2850' -draw "polygon $FAR" \
  \( -size ${PSW}x$PSH xc:none -fill '#ff9a6a38' -draw 'rectangle 0,300 296,360' -blur 0x"$(x 16)" \) \
  -compose Over -composite \
  \( -size ${PSW}x$PSH xc:none -fill '#ffc07a38' -draw 'circle 132,250 132,300' -blur 0x"$(x 22)" \) \
  -composite \
  -fill '#1e1529' -draw "polygon $MID" -draw "polygon $CRAG" \
  -fill '#120c1a' "${castle[@]}" \
  -fill '#b02a20' -draw 'polygon 144,156 156,160 144,164' \
  "$tmp/ranges.png"

# Lit windows with a soft glow.
WINDOWS=(114,240,117,246 142,220,146,227 142,236,146,243 156,258,159,263 98,264,101,269
  128,258,131,263 113,262,116,267)
lights=()
for r in "${WINDOWS[@]}"; do lights+=(-draw "rectangle $r"); done
imd -size ${PSW}x$PSH xc:none -fill '#ffb347' "${lights[@]}" \
  \( +clone -blur 0x"$(x 5)" \) -compose Screen -composite \
  -fill '#ffe7a0' "${lights[@]}" "$tmp/windows.png"

# Mist between the ranges, the near ridge, and embers rising from the valley.
imd -size ${PSW}x$PSH xc:none \
  -fill '#c8a0d038' -draw 'ellipse 60,392 130,14 0,360' -draw 'ellipse 240,404 110,12 0,360' \
  -fill '#ff8a4a30' -draw 'ellipse 148,478 190,44 0,360' -blur 0x"$(x 12)" "$tmp/mist.png"
imd -size ${PSW}x$PSH xc:none -fill '#08060c' -draw "polygon $NEAR" "$tmp/near.png"
AWK_BODY='BEGIN {
    for (i = 0; i < 26; i++) {
      x = int(rnd() * w); y = h - 10 - int(rnd() * rnd() * 220); r = .6 + rnd() * 1.2
      printf "-draw\ncircle %d,%d %.1f,%d\n", x, y, x + r, y
    }
  }'
mapfile -t EMBERS < <(rnd_awk 777 -v w="$PW" -v h="$PH")
imd -size ${PSW}x$PSH xc:black -fill '#ffb060' "${EMBERS[@]}" \
  \( +clone -blur 0x"$(x 3)" \) -compose Screen -composite "$tmp/embers.png"

imd "$tmp/sky.png" \
  "$tmp/stars.png" -compose Screen -composite \
  "$tmp/moon.png" -compose Over -composite \
  "$tmp/ranges.png" -composite "$tmp/windows.png" -composite \
  "$tmp/mist.png" -composite "$tmp/near.png" -composite \
  "$tmp/embers.png" -compose Screen -composite \
  \( -size ${PSW}x$PSH radial-gradient:'#00000000'-'#000000b0' \) -compose Over -composite \
  "$tmp/painting.png"

# --- Frames and plates (all gold relief) -----------------------------------------
# Browser recess: the panel sits at picture 363.8..1027.5 x 195..555; the frame
# hugs it from outside with a dark 4-pixel gap.
REC_OUT='350,181 1041,569'
REC_IN='360,191 1031,559'
# Portal plates: window x 370..630 and 785..1045 at y 104..164.
PLATE_A='352,94 631,174'
PLATE_B='760,94 1039,174'
PLATE_A_IN='361,102 622,166'
PLATE_B_IN='769,102 1030,166'
# Close button: window 1050..1086 x 60..96, centre at picture 1050.1,78. The
# button brings its own ring; its well must cover the bitmap's corners.
CLOSE_C='1050,78'

imd -size ${SW}x$SH xc:black +antialias -fill white \
  -draw "polygon $BODY" -fill black \
  -draw 'polygon 36,44 1079,44 1095,60 1095,652 1079,668 36,668 20,652 20,60' \
  -fill white \
  -draw 'polygon 40,48 1075,48 1091,64 1091,648 1075,664 40,664 24,648 24,64' \
  -fill black \
  -draw 'polygon 42,50 1073,50 1089,66 1089,646 1073,662 42,662 26,646 26,66' \
  -fill white -draw "roundrectangle $REC_OUT 6,6" -fill black -draw "rectangle $REC_IN" \
  -fill white -draw "roundrectangle $PLATE_A 8,8" -draw "roundrectangle $PLATE_B 8,8" \
  -fill black -draw "roundrectangle $PLATE_A_IN 4,4" -draw "roundrectangle $PLATE_B_IN 4,4" \
  -fill white -draw "rectangle $((PX - 5)),$((PY - 5)) $((PX + PW + 4)),$((PY + PH + 4))" \
  -fill black -draw "rectangle $PX,$PY $((PX + PW - 1)),$((PY + PH - 1))" \
  -fill white -draw 'rectangle 40,574 1075,575' \
  "$tmp/frames_mask.png"
gold_relief "$tmp/frames_mask.png" "$tmp/frames.png" "$(x 1.5)" "$S"

# Centre ornament between the plates: a gem on a bar.
imd -size ${SW}x$SH xc:black +antialias -fill white \
  -draw 'rectangle 631,131 760,137' \
  -draw 'polygon 695,108 718,134 695,160 672,134' \
  -draw 'polygon 652,134 664,124 676,134 664,144' -draw 'polygon 714,134 726,124 738,134 726,144' \
  "$tmp/orn_mask.png"
gold_relief "$tmp/orn_mask.png" "$tmp/ornament.png" "$(x 1.5)" "$S"
imd -size ${SW}x$SH xc:none -fill '#8e1420' -draw 'polygon 695,116 710,134 695,152 680,134' \
  -fill '#e0404c' -draw 'polygon 695,119 703,128 695,134 687,128' \
  "$tmp/gem.png"

# A warm glow seeping out around the recess and the plates.
imd -size ${SW}x$SH xc:black -fill white \
  -draw "roundrectangle $REC_OUT 6,6" -draw "roundrectangle $PLATE_A 8,8" \
  -draw "roundrectangle $PLATE_B 8,8" -draw "circle $CLOSE_C 1050,106" \
  -blur 0x"$(x 14)" -background '#ff7a2a' -alpha shape -channel A -evaluate multiply 0.35 +channel \
  "$tmp/glow.png"

# Rivets on the chamfers of the outer rim and at the painting's corners.
RIVETS=(22,46 1093,46 22,666 1093,666 $((PX - 3)),$((PY + PH + 2)) $((PX + PW + 2)),$((PY + PH + 2))
  40,574 1075,574)
rivets=()
for r in "${RIVETS[@]}"; do
  x=${r%,*} y=${r#*,}
  rivets+=(-draw "polygon $x,$((y - 6)) $((x + 6)),$y $x,$((y + 6)) $((x - 6)),$y")
done
imd -size ${SW}x$SH xc:black +antialias -fill white "${rivets[@]}" "$tmp/rivet_mask.png"
gold_relief "$tmp/rivet_mask.png" "$tmp/rivets.png" "$(x 1.5)" "$S"

# Recess interiors: near-black wells under the browser, buttons and close button.
imd -size ${SW}x$SH xc:none -fill '#07060a' \
  -draw "rectangle $REC_IN" \
  -draw "roundrectangle $PLATE_A_IN 4,4" -draw "roundrectangle $PLATE_B_IN 4,4" \
  -draw "circle $CLOSE_C 1050,104" "$tmp/wells.png"

# --- Crest with the title ----------------------------------------------------------
CREST_BODY='44,40 56,22 118,13 176,4 204,4 262,13 324,22 336,40 336,78 300,84 214,88 190,100 166,88 80,84 44,78'
CREST_IN='52,42 62,28 120,20 178,11 202,11 260,20 318,28 328,42 328,72 298,78 212,82 190,92 168,82 82,78 52,72'
imd -size ${SW}x$SH xc:black +antialias -fill white -draw "polygon $CREST_BODY" \
  -fill black -draw "polygon $CREST_IN" "$tmp/crest_rim_mask.png"
gold_relief "$tmp/crest_rim_mask.png" "$tmp/crest_rim.png" "$(x 1.5)" "$S"
imd -size ${SW}x$SH xc:none \
  \( -size ${SW}x$SH xc:none -fill '#ff8a3060' -draw "polygon $CREST_BODY" -blur 0x"$(x 10)" \) \
  -compose Over -composite \
  \( -size ${SW}x$SH gradient:'#5a1016'-'#1a0608' \
     \( -size ${SW}x$SH xc:black -fill white -draw "polygon $CREST_IN" \) \
     -alpha off -compose CopyOpacity -composite \) -compose Over -composite \
  "$tmp/crest_fill.png"

# Title: gold relief letters with a dark outline and a warm glow.
imd -background black -fill white -font "$TITLE_FONT" -pointsize $((50 * S)) label:Talvor \
  -trim +repage -bordercolor black -border $((6 * S)) "$tmp/title_mask.png"
gold_relief "$tmp/title_mask.png" "$tmp/title_gold.png" "$(x 1.2)" "$S"
imd "$tmp/title_mask.png" -morphology Dilate Disk:$((2 * S)) -background '#1a0a02' -alpha shape \
  "$tmp/title_outline.png"
imd "$tmp/title_mask.png" -morphology Dilate Disk:$((3 * S)) -blur 0x"$(x 6)" -background '#ffb050' \
  -alpha shape -channel A -evaluate multiply 0.7 +channel "$tmp/title_glow.png"
imd "$tmp/title_glow.png" "$tmp/title_outline.png" -compose Over -composite \
  "$tmp/title_gold.png" -composite "$tmp/title.png"

# --- Assemble ---------------------------------------------------------------------
imd "$tmp/body.png" \
  "$tmp/painting.png" -geometry +$((PX * S))+$((PY * S)) -compose Over -composite \
  "$tmp/glow.png" -geometry +0+0 -composite \
  "$tmp/wells.png" -composite \
  "$tmp/frames.png" -composite "$tmp/rivets.png" -composite \
  "$tmp/ornament.png" -composite "$tmp/gem.png" -composite \
  "$tmp/crest_fill.png" -composite "$tmp/crest_rim.png" -composite \
  "$tmp/title.png" -gravity NorthWest -geometry +$((190 * S - $(imd "$tmp/title.png" -format '%w' info:) / 2))+$((16 * S)) -composite \
  "$shape" -alpha off -compose CopyOpacity -composite \
  -channel A -threshold 50% +channel -background black -alpha background \
  "$result"
}
launcher_background 1 "$tmp/launcher_background.png"
save_png "$tmp/launcher_background.png" "$out/launcher_background.png"
launcher_background 2 "$tmp/launcher_background_2.png"
save_dense_png "$tmp/launcher_background_2.png" "$out2/launcher_background@2x.png"

# ============================================================================
# Launcher skin buttons (24-bit BMP). Their corners show the near-black well
# drawn under them in the background.
# ============================================================================
WELL='#07060a'

# portal_button NAME LABEL
portal_button() {
  local name=$1 label=$2 s=4
  local w=$((130 * s)) h=$((60 * s))
  "$IM" -size ${w}x$h xc:black -fill white -draw "roundrectangle 6,6 $((w - 7)),$((h - 7)) 30,30" \
    "$tmp/pb_mask.png"
  "$IM" -size ${w}x$h xc:black -fill white -draw "roundrectangle 6,6 $((w - 7)),$((h - 7)) 30,30" \
    -fill black -draw "roundrectangle 18,18 $((w - 19)),$((h - 19)) 20,20" "$tmp/pb_ring_mask.png"
  gold_relief "$tmp/pb_ring_mask.png" "$tmp/pb_ring.png" 4
  "$IM" -background black -fill white -font "$CJK_FONT" -pointsize $((20 * s)) label:"$label" \
    -trim +repage "$tmp/pb_text_mask.png"
  # Text: gold face, dark shadow beneath.
  "$IM" -size 1x100 gradient:"$GOLD_HI"-"$GOLD" -size 1x100 gradient:"$GOLD"-"$GOLD_MID" -append \
    -resize "$("$IM" "$tmp/pb_text_mask.png" -format '%wx%h!' info:)" \
    "$tmp/pb_text_mask.png" -alpha off -compose CopyOpacity -composite "$tmp/pb_text.png"
  "$IM" "$tmp/pb_text_mask.png" -morphology Dilate Disk:5 -blur 0x3 -background black \
    -alpha shape "$tmp/pb_text_shadow.png"

  for state in normal over; do
    local top bottom glow textglow
    if [[ $state == normal ]]; then
      top='#5a1418' bottom='#22070a' glow='#ff6a2a00' textglow=0
    else
      top='#a8302a' bottom='#4a0e0e' glow='#ffa04ab0' textglow=1
    fi
    "$IM" -size ${w}x$h xc:"$WELL" \
      \( -size ${w}x$h gradient:"$top"-"$bottom" \
         \( -size ${w}x$h xc:none -fill '#ffffff1c' -draw "roundrectangle 18,18 $((w - 19)),$((h / 2)) 20,20" -blur 0x6 \) \
         -compose Over -composite \
         \( -size ${w}x$h xc:none -stroke "$glow" -strokewidth 16 -fill none \
            -draw "roundrectangle 18,18 $((w - 19)),$((h - 19)) 20,20" -blur 0x10 \) -composite \
         "$tmp/pb_mask.png" -alpha off -compose CopyOpacity -composite \) \
      -compose Over -composite "$tmp/pb_ring.png" -composite \
      "$tmp/pb_base.png"
    local text=$tmp/pb_text.png halo=(xc:none)
    if ((textglow)); then
      "$IM" "$tmp/pb_text_mask.png" -morphology Dilate Disk:8 -blur 0x12 -background '#ffb040' \
        -alpha shape -channel A -evaluate multiply 0.75 +channel "$tmp/pb_halo.png"
      "$IM" "$tmp/pb_text.png" -modulate 118,95 "$tmp/pb_text_lit.png"
      text=$tmp/pb_text_lit.png halo=("$tmp/pb_halo.png")
    fi
    "$IM" "$tmp/pb_base.png" \
      "${halo[@]}" -gravity center -geometry +0+0 -compose Over -composite \
      "$tmp/pb_text_shadow.png" -geometry +0+6 -composite \
      "$text" -geometry +0+0 -composite \
      "$tmp/pb_big.miff"
    skin "$tmp/pb_big.miff" 130 60 "${name}_$state"
  done
}

portal_button portal_site 官方网站
portal_button portal_recharge 快速充值
portal_button portal_support 客服中心
portal_button portal_forum 游戏论坛

# Close button: a round plate with a gold ring and a bold cross, drawn 4x large.
close_button() {
  local s=144 c=72
  "$IM" -size ${s}x$s xc:black -fill white -draw "circle $c,$c $c,4" \
    -fill black -draw "circle $c,$c $c,15" "$tmp/cb_ring_mask.png"
  gold_relief "$tmp/cb_ring_mask.png" "$tmp/cb_ring.png" 4
  "$IM" -size ${s}x$s xc:black -stroke white -strokewidth 15 \
    -draw "stroke-linecap round line 50,50 94,94" -draw "stroke-linecap round line 94,50 50,94" \
    "$tmp/cb_x_mask.png"
  for state in normal over; do
    local top bottom glyph
    if [[ $state == normal ]]; then
      top='#6a161a' bottom='#24070a' glyph=$GOLD
    else
      top='#d8443a' bottom='#6a1010' glyph='#fff2c8'
    fi
    "$IM" -size ${s}x$s xc:"$WELL" \
      \( -size ${s}x$s gradient:"$top"-"$bottom" \
         \( -size ${s}x$s xc:black -fill white -draw "circle $c,$c $c,10" \) \
         -alpha off -compose CopyOpacity -composite \) -compose Over -composite \
      "$tmp/cb_ring.png" -composite \
      \( "$tmp/cb_x_mask.png" -morphology Dilate Disk:4 -blur 0x3 -background black -alpha shape \) \
      -geometry +0+4 -composite \
      \( "$tmp/cb_x_mask.png" -background "$glyph" -alpha shape \) -geometry +0+0 -composite \
      "$tmp/cb_big.miff"
    skin "$tmp/cb_big.miff" 36 36 "close_$state"
  done
}
close_button

# ============================================================================
# Game window title bar: 30 x 30 buttons on clMaroon, the tile, logo and strip.
# ============================================================================
MAROON='#800000'

# game_button NAME DRAW...: glyph primitives in a 120 x 120 box (4x scale).
game_button() {
  local name=$1 args=() prev=
  shift
  for a in "$@"; do
    [[ $prev == -draw ]] && a="stroke-linecap round stroke-linejoin round $a"
    args+=("$a") prev=$a
  done
  "$IM" -size 120x120 xc:black -stroke white -fill none -strokewidth 9 "${args[@]}" \
    "$tmp/gb_glyph.png"
  for state in normal over down; do
    local plate=(xc:none) glyph='#f0dcb0' shift=+0+0
    if [[ $state == over ]]; then
      local top='#c0342a' bottom='#7a1010' ring=$GOLD
      [[ $name == game_close ]] && top='#f0503a' bottom='#a01810'
      glyph='#fffbe8'
    elif [[ $state == down ]]; then
      # Pressed: a sunken plate, darker at the top, and the glyph pushed down a little.
      local top='#3c0404' bottom='#8a1a12' ring=$GOLD_MID
      [[ $name == game_close ]] && top='#6a0a04' bottom='#c8301c'
      glyph='#e8c888' shift=+0+4
    fi
    if [[ $state != normal ]]; then
      plate=(-size 120x120 gradient:"$top"-"$bottom"
        \( -size 120x120 xc:black -fill white -draw 'roundrectangle 6,6 113,113 18,18' \)
        -alpha off -compose CopyOpacity -composite
        \( -size 120x120 xc:none -stroke "$ring" -strokewidth 4 -fill none
           -draw 'roundrectangle 8,8 111,111 16,16' \) -compose Over -composite)
    fi
    "$IM" -size 120x120 xc:"$MAROON" \
      \( "${plate[@]}" \) -compose Over -composite \
      \( "$tmp/gb_glyph.png" -morphology Dilate Disk:3 -blur 0x3 -background '#2a0000' \
         -alpha shape \) -geometry +0+3 -composite \
      \( "$tmp/gb_glyph.png" -background "$glyph" -alpha shape \) -geometry "$shift" -composite \
      "$tmp/gb_big.miff"
    skin "$tmp/gb_big.miff" 30 30 "${name}_$state"
  done
}
game_button game_close -draw 'line 40,40 80,80' -draw 'line 80,40 40,80'
game_button game_max -draw 'rectangle 38,40 82,80' -draw 'line 38,44 82,44'
game_button game_min -draw 'line 38,78 82,78'
game_button game_menu -draw 'line 36,42 84,42' -draw 'line 36,60 84,60' -draw 'line 36,78 84,78'
game_button game_restore -draw 'rectangle 48,36 86,70' -fill black \
  -draw 'rectangle 34,50 72,84'

# Title tile: maroon with a soft vertical sheen and an embossed lattice. The
# noise is blurred with tiling edges and the lattice period divides 70, so
# copies laid side by side join without a seam.
"$IM" -size 70x30 xc:gray50 -seed 23 +noise Gaussian -colorspace gray \
  -virtual-pixel tile -blur 0x1 -auto-level +level 40%,60% "$tmp/tile_grain.png"
"$IM" -size 70x30 xc:black -fill none -stroke white -strokewidth 1 \
  -draw 'polyline 0,15 17,4 35,15 52,4 70,15' -draw 'polyline 0,15 17,26 35,15 52,26 70,15' \
  -virtual-pixel tile -blur 0x0.6 -shade 135x45 -auto-level +level 42%,58% "$tmp/tile_lattice.png"
# bar_profile WIDTH OUT [S]: the bar's vertical shading without texture, S times as dense
# (WIDTH is the dense width).
bar_profile() {
  local s=${3:-1}
  "$IM" -size "$1"x$((12 * s)) gradient:'#98170f'-"$MAROON" \
    -size "$1"x$((18 * s)) gradient:"$MAROON"-'#560404' -append "$2"
}
bar_profile 70 "$tmp/tile_base.png"
"$IM" "$tmp/tile_base.png" "$tmp/tile_grain.png" -compose SoftLight -composite \
  "$tmp/tile_lattice.png" -compose Overlay -composite \
  "$tmp/title_tile.png"
bmp24 "$tmp/title_tile.png" "$out/title_tile.bmp"
# Twice as dense: the same lattice and grain at 140 x 60, still seamless.
"$IM" -size 140x60 xc:gray50 -seed 23 +noise Gaussian -colorspace gray \
  -virtual-pixel tile -blur 0x2 -auto-level +level 40%,60% "$tmp/tile_grain_2.png"
"$IM" -size 140x60 xc:black -fill none -stroke white -strokewidth 2 \
  -draw 'polyline 0,30 34,8 70,30 104,8 140,30' -draw 'polyline 0,30 34,52 70,30 104,52 140,30' \
  -virtual-pixel tile -blur 0x1.2 -shade 135x45 -auto-level +level 42%,58% "$tmp/tile_lattice_2.png"
bar_profile 140 "$tmp/tile_base_2.png" 2
"$IM" "$tmp/tile_base_2.png" "$tmp/tile_grain_2.png" -compose SoftLight -composite \
  "$tmp/tile_lattice_2.png" -compose Overlay -composite \
  "$tmp/title_tile_2.png"
png24 "$tmp/title_tile_2.png" "$out2/title_tile@2x.png"

# Logo: a small gem and the name in gold on the tile texture.
# The logo's texture gives way to the plain, shaded bar of the strip at its
# right end, where the strip continues.
# game_logo S TILE OUT: the logo S times as dense on the tile TILE of that density.
game_logo() {
  local s=$1 tile=$2
  bar_profile $((148 * s)) "$tmp/bar148.png" "$s"
  "$IM" "$tile" "$tile" "$tile" +append \
    -crop $((148 * s))x$((30 * s))+0+0 +repage \
    \( "$tmp/bar148.png" -fill black -colorize 28% \) \
    \( -size $((30 * s))x$((104 * s)) xc:black -size $((30 * s))x$((44 * s)) gradient:black-white \
       -append -rotate -90 \) \
    -compose Over -composite "$tmp/logo_bg.png"
  "$IM" -background black -fill white -font "$TITLE_FONT" -pointsize 84 label:Talvor \
    -trim +repage -bordercolor black -border 10 "$tmp/logo_text_mask.png"
  gold_relief "$tmp/logo_text_mask.png" "$tmp/logo_text.png" 2.5
  "$IM" "$tmp/logo_text_mask.png" -morphology Dilate Disk:5 -blur 0x4 -background '#1a0200' \
    -alpha shape "$tmp/logo_text_shadow.png"
  "$IM" "$tmp/logo_text_shadow.png" "$tmp/logo_text.png" -compose Over -composite \
    -filter Lanczos -resize x$((26 * s)) "$tmp/logo_word.png"
  "$IM" -size 96x96 xc:black +antialias -fill white -draw 'polygon 48,4 88,48 48,92 8,48' \
    "$tmp/logo_gem_mask.png"
  gold_relief "$tmp/logo_gem_mask.png" "$tmp/logo_gem_rim.png" 3
  "$IM" "$tmp/logo_gem_rim.png" \
    -fill '#8e1420' -draw 'polygon 48,20 74,48 48,76 22,48' \
    -fill '#e85058' -draw 'polygon 48,24 62,40 48,48 34,40' \
    -filter Lanczos -resize $((20 * s))x$((20 * s)) "$tmp/logo_gem.png"
  "$IM" "$tmp/logo_bg.png" \
    "$tmp/logo_gem.png" -geometry +$((8 * s))+$((5 * s)) -compose Over -composite \
    "$tmp/logo_word.png" -geometry +$((32 * s))+$((2 * s)) -composite "$3"
}
game_logo 1 "$tmp/title_tile.png" "$tmp/game_logo.png"
game_logo 2 "$tmp/title_tile_2.png" "$tmp/game_logo_2.png"
save_dense_png "$tmp/game_logo_2.png" "$out2/game_logo@2x.png"
save_png "$tmp/game_logo.png" "$out/game_logo.png"

# Strip behind the page title: darkens towards the left so the pale title text
# reads well, and ends in plain maroon where the bar continues.
for s in 1 2; do
  bar_profile $((9 * s)) "$tmp/strip_base.png" $s
  "$IM" "$tmp/strip_base.png" \
    \( -size $((30 * s))x$((9 * s)) gradient:'#00000048'-'#00000000' -rotate -90 \) \
    -compose Over -composite "$tmp/game_strip_$s.png"
done
save_png "$tmp/game_strip_1.png" "$out/game_strip.png"
save_dense_png "$tmp/game_strip_2.png" "$out2/game_strip@2x.png"

# ============================================================================
# Icons: a gold-rimmed maroon shield bearing a "T". Drawn at 256 and reduced;
# the tray size gets a heavier rim and letter so it stays legible at 16.
# ============================================================================
SHIELD='M 24,26 Q 128,-2 232,26 L 232,118 Q 224,204 128,250 Q 32,204 24,118 Z'
SHIELD_IN='M 46,44 Q 128,22 210,44 L 210,118 Q 203,188 128,226 Q 53,188 46,118 Z'

# shield_icon OUT RIM_INSET LETTER_POINTSIZE
shield_icon() {
  local inner=$SHIELD_IN
  [[ $2 == heavy ]] && inner='M 60,56 Q 128,38 196,56 L 196,118 Q 190,178 128,210 Q 66,178 60,118 Z'
  "$IM" -size 256x256 xc:black -fill white -draw "path '$SHIELD'" \
    -fill black -draw "path '$inner'" "$tmp/ico_rim_mask.png"
  gold_relief "$tmp/ico_rim_mask.png" "$tmp/ico_rim.png" 5
  "$IM" -background black -fill white -font "$TITLE_FONT" -pointsize "$3" label:T \
    -trim +repage -bordercolor black -border 12 "$tmp/ico_t_mask.png"
  gold_relief "$tmp/ico_t_mask.png" "$tmp/ico_t.png" 4
  "$IM" "$tmp/ico_t_mask.png" -morphology Dilate Disk:6 -blur 0x4 -background '#1a0200' \
    -alpha shape "$tmp/ico_t_shadow.png"
  "$IM" -size 256x256 xc:none \
    \( -size 256x256 gradient:'#b82a20'-'#3a0404' \
       \( -size 256x256 xc:black -fill white -draw "path '$inner'" \) \
       -alpha off -compose CopyOpacity -composite \) -compose Over -composite \
    "$tmp/ico_rim.png" -composite \
    "$tmp/ico_t_shadow.png" -gravity center -geometry +0+4 -composite \
    "$tmp/ico_t.png" -geometry +0-4 -composite "$1"
}
shield_icon "$tmp/shield.png" normal 190
shield_icon "$tmp/shield_heavy.png" heavy 200
"$IM" "$tmp/shield.png" -filter Lanczos -resize 48x48 "$tmp/app48.png"
"$IM" "$tmp/shield.png" -filter Lanczos -resize 32x32 "$tmp/app32.png"
"$IM" "$tmp/shield_heavy.png" -filter Lanczos -resize 16x16 "$tmp/tray16.png"
for n in app48 app32 tray16; do save_png "$tmp/$n.png" "$out/$n.png"; done
"$IM" "$out/app48.png" "$out/app32.png" -depth 8 "ICO:$out/app.ico"
"$IM" "$out/tray16.png" -depth 8 "ICO:$out/tray.ico"
