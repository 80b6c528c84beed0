#!/usr/bin/env python3
"""scripts/serve-web.py without a browser: the URL line, the isolation headers with and
without --no-isolation, the MIME types the browser insists on, and requests that try to leave
the served folder."""

import http.client
import os
import re
import subprocess
import sys
import tempfile
import unittest
import urllib.parse

Script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                      "serve-web.py")
Secret = b"outside the bundle"
IsolationHeaders = {
    "Cross-Origin-Opener-Policy": "same-origin",
    "Cross-Origin-Embedder-Policy": "require-corp",
    "Cross-Origin-Resource-Policy": "same-origin",
}


class Server:
    """One serve-web.py process on a folder, stopped by its process id."""

    def __init__(self, folder, *options):
        self.process = subprocess.Popen([sys.executable, Script, folder, *options],
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.line = self.process.stdout.readline().decode()
        match = re.fullmatch(r"http://127\.0\.0\.1:(\d+)/\n", self.line)
        self.port = int(match.group(1)) if match else None

    def Get(self, path):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        # The path goes out as written: http.client neither normalises nor re-encodes it.
        connection.request("GET", path)
        response = connection.getresponse()
        body = response.read()
        connection.close()
        return response, body

    def Stop(self):
        if self.process.poll() is None:
            self.process.terminate()
        try:
            return self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait(timeout=10)
            return None
        finally:
            self.rest = self.process.stdout.read()
            self.process.stdout.close()


class ServeWebTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        top = cls.scratch.name
        cls.bundle = os.path.join(top, "bundle")
        outside = os.path.join(top, "outside")
        # A sibling whose name starts with the bundle's: a prefix test on the path alone
        # would take it for inside.
        sibling = os.path.join(top, "bundle-sibling")
        os.makedirs(cls.bundle)
        os.makedirs(outside)
        os.makedirs(sibling)
        for name, data in (("index.html", b"<!doctype html><title>t</title>"),
                           ("display-test.js", b"var x;"),
                           ("display-test.wasm", b"\0asm\1\0\0\0")):
            with open(os.path.join(cls.bundle, name), "wb") as f:
                f.write(data)
        with open(os.path.join(top, "secret.txt"), "wb") as f:
            f.write(Secret)
        for folder in (outside, sibling):
            with open(os.path.join(folder, "secret.txt"), "wb") as f:
                f.write(Secret)
        os.symlink(outside, os.path.join(cls.bundle, "link"))
        os.symlink(sibling, os.path.join(cls.bundle, "sibling"))

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def Serve(self, *options):
        server = Server(self.bundle, *options)
        self.addCleanup(server.Stop)
        self.assertIsNotNone(server.port, "first line was %r" % server.line)
        return server

    def test_isolated_by_default_with_the_browsers_mime_types(self):
        server = self.Serve()
        for path, mime in (("/", "text/html"), ("/index.html", "text/html"),
                           ("/display-test.js", "text/javascript"),
                           ("/display-test.wasm", "application/wasm")):
            with self.subTest(path=path):
                response, body = server.Get(path)
                self.assertEqual(response.status, 200)
                self.assertEqual(response.getheader("Content-Type").split(";")[0], mime)
                for name, value in IsolationHeaders.items():
                    self.assertEqual(response.getheader(name), value, name)
        with open(os.path.join(self.bundle, "display-test.wasm"), "rb") as f:
            self.assertEqual(server.Get("/display-test.wasm")[1], f.read())

    def test_no_isolation_leaves_the_headers_out(self):
        server = self.Serve("--no-isolation")
        response, _ = server.Get("/index.html")
        self.assertEqual(response.status, 200)
        for name in IsolationHeaders:
            self.assertIsNone(response.getheader(name), name)

    def test_paths_leaving_the_folder_are_refused(self):
        server = self.Serve()
        for path in ("/../secret.txt", "/%2e%2e/secret.txt", "/%2E%2E%2Fsecret.txt",
                     "/link/secret.txt", "/sibling/secret.txt", "/..%5csecret.txt", "//../secret.txt",
                     "/display-test.js/../../secret.txt"):
            with self.subTest(path=path):
                response, body = server.Get(path)
                self.assertGreaterEqual(response.status, 400)
                self.assertNotIn(Secret, body)
        # Refusal is per request: the server still serves afterwards.
        self.assertEqual(server.Get("/index.html")[0].status, 200)

    def test_the_root_folder_serves_what_is_under_it(self):
        # Served from /, every file on the machine is inside the folder, the bundle's too.
        server = Server("/")
        self.addCleanup(server.Stop)
        self.assertIsNotNone(server.port, "first line was %r" % server.line)
        index = os.path.join(os.path.realpath(self.bundle), "index.html")
        response, body = server.Get(urllib.parse.quote(index))
        self.assertEqual(response.status, 200)
        with open(index, "rb") as f:
            self.assertEqual(body, f.read())

    def test_missing_files_and_listings_are_not_found(self):
        server = self.Serve()
        self.assertEqual(server.Get("/nothing.js")[0].status, 404)
        os.makedirs(os.path.join(self.bundle, "sub"), exist_ok=True)
        self.assertEqual(server.Get("/sub/")[0].status, 404)

    def test_the_url_is_the_only_output_and_termination_is_clean(self):
        server = Server(self.bundle)
        self.assertIsNotNone(server.port, server.line)
        server.Get("/index.html")
        self.assertEqual(server.Stop(), 0)
        self.assertEqual(server.rest, b"")

    def test_a_missing_folder_is_an_error_not_a_server(self):
        result = subprocess.run([sys.executable, Script, os.path.join(self.bundle, "none")],
                                capture_output=True, timeout=30)
        self.assertNotEqual(result.returncode, 0)
        self.assertEqual(result.stdout, b"")


if __name__ == "__main__":
    unittest.main()
