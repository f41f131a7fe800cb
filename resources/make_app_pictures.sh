#!/usr/bin/env bash
# Draws the application shell's bundle pictures with ImageMagick: the tick mark of the share list and
# the installer's steps, the donate button of the payment service's form, and the signature under the
# donation letter. Run by hand; the results are kept under resources/bundle/.
set -euo pipefail
cd "$(dirname "$0")/bundle"

# A green disc with a white tick, 16 x 16.
convert -size 16x16 xc:none -fill '#2e9d3a' -stroke '#1f6e28' -strokewidth 1 -draw 'circle 7.5,7.5 7.5,0.5' \
  -fill none -stroke white -strokewidth 2 -draw 'polyline 4,8 7,11 12,5' \
  check-circle-1.png

# A rounded yellow "Donate" button on white (white is drawn transparent by the program), 144 x 47.
convert -size 144x47 xc:white \
  -fill '#ffc439' -stroke '#d4a017' -strokewidth 1 -draw 'roundrectangle 4,4 139,30 13,13' \
  -fill '#1a2b5c' -stroke none -font DejaVu-Sans-Bold -pointsize 14 -gravity north -annotate +0+8 'Donate' \
  -fill '#5a6b8c' -font DejaVu-Sans -pointsize 8 -gravity south -annotate +0+4 'secure payment by card' \
  btn_donateCC_LG.gif

# A handwritten-looking signature stroke, 100 x 44, on a transparent ground.
convert -size 100x44 xc:none -fill none -stroke '#1c2a6b' -strokewidth 1.6 \
  -draw 'bezier 6,30 14,6 22,40 30,20' -draw 'bezier 30,20 36,8 42,36 50,22' \
  -draw 'bezier 50,22 58,10 64,34 72,24' -draw 'bezier 72,24 80,16 88,30 95,18' \
  -draw 'line 10,36 90,34' \
  FirmaFake.png
