#!/bin/sh
# Installs the browser tests' npm packages (playwright-core, pinned by package-lock.json) into the
# folder $1; nothing is done when that folder already holds this lock's packages.
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
target="$1"
mkdir -p "$target"
if cmp -s "$here/package-lock.json" "$target/package-lock.json" && [ -d "$target/node_modules/playwright-core" ]; then
    exit 0
fi
cp "$here/package.json" "$here/package-lock.json" "$target/"
cd "$target"
npm ci --ignore-scripts --no-audit --no-fund
