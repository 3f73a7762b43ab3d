#!/usr/bin/env bash
# The main job: installs what is missing, builds the suite and runs it.
# Until the desktop program exists this starts the client SDK, prints its version and tunables
# and stops it again.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/packages.sh"
KESTO_TARGETS="kestoinfo" "$top/scripts/build.sh" build
exec "$top/build/bin/kestoinfo" "$@"
