#!/usr/bin/env bash
# Sets up what is missing, builds and runs every test (headless).
set -euo pipefail
TARVO_TEST_SETUP=1
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)" "$@"
