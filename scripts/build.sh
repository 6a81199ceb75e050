#!/usr/bin/env bash
# Configures and builds one preset (default: the optimised build) with every core.
set -euo pipefail
cd "$(dirname "$0")/.."
PRESET="${1:-default}"
cmake --preset "$PRESET" >/dev/null
cmake --build --preset "$PRESET" -j"$(nproc)"
