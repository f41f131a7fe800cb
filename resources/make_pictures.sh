#!/usr/bin/env bash
# Draws the bundle pictures of our own making with ImageMagick: the popup arrows of the popup-cell
# list box and the lock button's 21 padlock pictures (locked and unlocked, at rest, pressed and with
# the pointer over them, and the 15 frames of the opening padlock). Run by hand; the results are kept
# under resources/bundle/.
set -euo pipefail
cd "$(dirname "$0")/bundle"

convert -size 14x18 xc:none -fill '#404040' \
  -draw 'polygon 3,7 11,7 7,3' -draw 'polygon 3,11 11,11 7,15' \
  -type TrueColorAlpha -depth 8 -compress lzw BB_PopupArrows.tif

# lock NAME LIFT BODY EDGE: the shackle raised by LIFT pixels; a raised shackle's left leg is out of
# the body, its right leg stays in it.
lock() {
  local name=$1 lift=$2 body=$3 edge=$4
  local top=$((9 - lift)) left_end=15
  [ "$lift" -gt 0 ] && left_end=$((13 - lift))
  convert -size 32x32 xc:none \
    -fill none -stroke '#6b6b6b' -strokewidth 2.5 \
    -draw "arc 10,$((top - 6)) 22,$((top + 6)) 180,360" -draw "line 10,$top 10,$left_end" -draw "line 22,$top 22,15" \
    -fill none -stroke none \
    -draw "fill $body stroke $edge stroke-width 1 roundrectangle 6,14 26,29 3,3" \
    -draw "fill #3a2a05 stroke none circle 16,20 16,22" -draw "fill #3a2a05 stroke none rectangle 15,21 17,25" \
    -define png:exclude-chunks=date,time "LockButton/$name.png"
}

lock 'Lock_Locked State' 0 '#d9b24a' '#7a5c14'
lock 'Lock_Locked State_Rollover' 0 '#ecc965' '#7a5c14'
lock 'Lock_Locked State_Pressed' 0 '#a88526' '#5a430c'
for n in $(seq 1 15); do
  lock "$(printf 'Lock_Open Anim %02d' "$n")" $(( (n * 6 + 8) / 15 )) '#d9b24a' '#7a5c14'
done
lock 'Lock_Unlocked State' 6 '#d9b24a' '#7a5c14'
lock 'Lock_Unlocked State_Pressed' 6 '#a88526' '#5a430c'
lock 'Lock_Unlocked State_Rollover' 6 '#ecc965' '#7a5c14'
