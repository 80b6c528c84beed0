#!/usr/bin/python3
"""The browser checks against the stand-in page (stand_in/index.html): the page as it should
be passes, and each broken promise (?fault=NAME) fails the check that guards it, with its own
message. Runs in the CI stage `web` before the checks of the real bundle, so that a check that
lets everything through cannot pass unnoticed."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
import web_checks  # noqa: E402

StandIn = os.path.join(os.path.dirname(os.path.abspath(__file__)), "stand_in")
ReadingGuard = 6  # the stand-in's reading is 60 within two seconds
SceneGuard = 4    # and every frame of it shows the scene

# fault → words of the failure it must give (one of them, where two checks can each be the
# first to see it)
IsolatedFaults = {
    "title": "the title is",
    "size": "the canvas is 1024x767",
    "backdrop": "not the backdrop",
    "cubes": "in the middle are not backdrop",
    "reading": ("disagrees with kitFps", "does not look as it did before", "the same glyph"),
    "swap": ("does not look as it did before", "the same glyph"),
    "status": "exit status 1",
    "runs-on": "still shown after the program ended",
    "console": "a stray error",
}


class WebChecksTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.isolated = browser.Session(StandIn, isolation=True, guard=20)
        cls.plain = browser.Session(StandIn, isolation=False, guard=20)

    @classmethod
    def tearDownClass(cls):
        cls.isolated.Close()
        cls.plain.Close()

    def setUp(self):
        for session in (self.isolated, self.plain):
            session.ConsoleEntries()  # each case sees only its own page's console

    def test_the_page_as_it_should_be_passes(self):
        web_checks.CheckIsolated(self.isolated, ReadingGuard)
        web_checks.CheckNotIsolated(self.plain)

    def test_each_broken_promise_fails_its_check(self):
        for fault, words in IsolatedFaults.items():
            with self.subTest(fault=fault):
                self.setUp()
                with self.assertRaises(browser.Failure) as caught:
                    web_checks.CheckIsolated(self.isolated, ReadingGuard, "fault=" + fault,
                                            SceneGuard)
                alternatives = (words,) if isinstance(words, str) else words
                self.assertTrue(any(w in str(caught.exception) for w in alternatives),
                                "%s: %s" % (fault, caught.exception))

    def test_a_slow_page_with_an_idle_rasteriser_fails(self):
        # The stand-in shows a frame every third refresh while its GPU process has nothing to
        # do, so only a busy machine may excuse the reading; then there is nothing to prove.
        load = browser.LoadAverage()
        if load >= os.cpu_count() / 2:
            self.skipTest("load %.1f on %d cores excuses a slow reading" % (load, os.cpu_count()))
        with self.assertRaises(browser.Failure) as caught:
            web_checks.CheckIsolated(self.isolated, ReadingGuard, "fault=slow", SceneGuard)
        self.assertIn("readings below 59", str(caught.exception))

    def test_isolation_is_told_apart(self):
        with self.assertRaises(browser.Failure) as caught:
            web_checks.CheckIsolated(self.plain, ReadingGuard)
        self.assertIn("SharedArrayBuffer", str(caught.exception))
        self.isolated.guard = 3
        try:
            with self.assertRaises(browser.Failure):
                web_checks.CheckNotIsolated(self.isolated)
        finally:
            self.isolated.guard = 20


if __name__ == "__main__":
    unittest.main()
