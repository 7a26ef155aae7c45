#!/bin/sh
# Leaves pictures of the status control, the wait banner and every animation frame in a folder,
# for a look by eye: tests/widgets/screenshots.sh [build-dir] [out-dir]
set -e
build=${1:-build}
out=${2:-$(mktemp -d)}
WIDGETS_SCREENSHOT_DIR="$out" QT_QPA_PLATFORM=offscreen \
    "$build/tests/widgets/widgets_tst_animationframes" contactSheet
echo "Pictures in $out: frames.png fss_status.png banner.png"
