#!/usr/bin/env bash
# Builds the web bundle (installing what is missing, through scripts/build-web.sh) and serves
# it on 127.0.0.1 at a free port with the cross-origin isolation headers the page's worker
# threads need (scripts/serve-web.py), printing the URL to open in a browser on this machine.
# Serves until Ctrl+C.
#
#   bash scripts/run-web.sh
#   KIT_WEB_BUILD_DIR=DIR, KIT_JOBS=N  as for scripts/build-web.sh
set -euo pipefail
cd "$(dirname "$0")/.."

bundle=$(bash scripts/build-web.sh | tail -n 1)
# serve-web.py prints its URL first; the line below says what to do with it.
python3 -u scripts/serve-web.py "$bundle" | {
  read -r url
  echo "The display test is served at $url (open it in a browser; Ctrl+C stops the server)"
  cat
}
