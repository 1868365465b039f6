#!/usr/bin/env bash
# Installs what the project needs, builds the plug-in in Release, installs
# "Drevani Reverb.clap" to ~/.clap/ and renders a short demo through it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash tools/setup-debian.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDREVANI_BUILD_TESTS=OFF
cmake --build "$build" -j "$(nproc)"

cmake --build "$build" --target install-clap

demo="$build/demo"
mkdir -p "$demo"
"$build/tools/drevani-render" --demo-input "$demo/dry.wav"
"$build/tools/drevani-render" "$HOME/.clap/Drevani Reverb.clap" "$demo/dry.wav" "$demo/wet.wav" mix=0.5 recycle=0.8
echo "demo: $demo/dry.wav -> $demo/wet.wav"
