"""What every check script shares, without Selenium (the game's player drives a desktop window
with it too): the failure a check raises, a guarded wait, and the PASS or FAIL verdict."""

import time


class Failure(Exception):
    """A check that failed, with the line to show."""


def Verdict(checks):
    """Runs checks(), which raises Failure at the first check that fails; prints PASS, or FAIL
    with its line, and returns the exit status."""
    try:
        checks()
    except Failure as failure:
        print("FAIL: %s" % failure)
        return 1
    print("PASS")
    return 0


def Guarded(what, function, guard, interval=0.1):
    """Calls function until it returns something true, which it returns; fails with `what`
    after `guard` seconds."""
    deadline = time.monotonic() + guard
    while True:
        value = function()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise Failure("gave up after %gs waiting for: %s" % (guard, what))
        time.sleep(interval)
