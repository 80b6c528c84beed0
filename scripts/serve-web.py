#!/usr/bin/env python3
"""Serves the web bundle on 127.0.0.1 for a browser on this machine.

Usage: serve-web.py DIR [--no-isolation]

Binds a free port and prints exactly http://127.0.0.1:PORT/ as the first line of standard
output (flushed, so a script can read it at once), then serves until terminated. The page's
worker threads need SharedArrayBuffer, which a browser grants only to a cross-origin isolated
page, so every reply carries the opener and embedder policies; --no-isolation leaves them out,
to show what the page says without them. Only files inside DIR are served. Standard library
only: it must run on a fresh machine with nothing installed.
"""

import argparse
import http.server
import os
import signal
import sys
import urllib.parse

IsolationHeaders = (
    ("Cross-Origin-Opener-Policy", "same-origin"),
    ("Cross-Origin-Embedder-Policy", "require-corp"),
    ("Cross-Origin-Resource-Policy", "same-origin"),
)

# Browsers compile .wasm as a stream only when it comes as application/wasm; Python's own
# table lacks it on older systems and guesses .js differently per platform.
MimeTypes = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".mjs": "text/javascript",
    ".html": "text/html; charset=utf-8",
    ".css": "text/css",
    ".json": "application/json",
    ".png": "image/png",
}


def MakeHandler(root, isolated):
    root = os.path.realpath(root)

    class Handler(http.server.SimpleHTTPRequestHandler):
        extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **MimeTypes}

        def __init__(self, *args, **kwargs):
            super().__init__(*args, directory=root, **kwargs)

        def InsideRoot(self):
            # The decoded path, symbolic links resolved, must stay under the folder; the base
            # class drops ".." parts, but not an encoded or linked way out.
            path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
            if "\0" in path or "\\" in path:
                return False
            parts = [p for p in path.split("/") if p]
            if any(p in ("..", ".") for p in parts):
                return False
            full = os.path.realpath(os.path.join(root, *parts))
            # Whole components compared: a sibling named like the folder plus a suffix stays
            # outside, and the folder / (whose own name already ends in the separator) works.
            return os.path.commonpath([root, full]) == root

        def send_head(self):
            if not self.InsideRoot():
                self.send_error(403, "Outside the served folder")
                return None
            return super().send_head()

        def list_directory(self, path):
            self.send_error(404, "No listing")
            return None

        def end_headers(self):
            if isolated:
                for name, value in IsolationHeaders:
                    self.send_header(name, value)
            super().end_headers()

        def log_message(self, format, *args):
            # Standard output carries only the URL line; requests go to standard error.
            sys.stderr.write("serve-web: %s\n" % (format % args))

    return Handler


def main():
    parser = argparse.ArgumentParser(description="Serve the web bundle on 127.0.0.1.")
    parser.add_argument("dir", help="the bundle folder")
    parser.add_argument("--no-isolation", action="store_true",
                        help="leave out the cross-origin isolation headers")
    args = parser.parse_args()
    if not os.path.isdir(args.dir):
        sys.exit("serve-web: %s is not a folder" % args.dir)

    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), MakeHandler(args.dir, not args.no_isolation))
    server.daemon_threads = True
    # SIGTERM (how scripts stop it, by process id) ends it as cleanly as Ctrl+C.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    print("http://127.0.0.1:%d/" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
