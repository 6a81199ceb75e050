#!/usr/bin/env bash
# Installs what is needed, builds the game and plays it. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh default
exec ./build/default/src/quenbrollet "$@"
