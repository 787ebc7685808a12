#!/usr/bin/env python3
"""cadconsole at the keyboard: run under a pseudo-terminal, driven by keys.

keys_test.py CADCONSOLE: Ctrl-C and Esc cancel, Ctrl-D is QUIT, Enter and
Space repeat, Tab completes, and the history is kept between runs.
"""
import os
import pty
import re
import select
import sys
import tempfile
import time

CADCONSOLE = os.path.abspath(sys.argv[1])
TIMEOUT = 60.0
CTRL_C, CTRL_D, ESC, UP = "\x03", "\x04", "\x1b", "\x1b[A"


class Console:
    def __init__(self, state):
        self.out = ""
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(state)
            env = dict(os.environ, XDG_STATE_HOME=state, XDG_CONFIG_HOME=state, TERM="xterm")
            env.pop("DISPLAY", None)
            env.pop("WAYLAND_DISPLAY", None)
            os.execve(CADCONSOLE, [CADCONSOLE], env)

    def expect(self, text, count=1):
        """Waits until text has been printed count times in all; the output so far."""
        end = time.time() + TIMEOUT
        while self.shown().count(text) < count:
            left = end - time.time()
            if left <= 0 or not select.select([self.fd], [], [], left)[0]:
                raise AssertionError(f"waited for {text!r} ({count}x); the terminal shows:\n{self.out}")
            try:
                data = os.read(self.fd, 4096)
            except OSError:
                data = b""
            if not data:
                raise AssertionError(f"ended before {text!r}; the terminal shows:\n{self.out}")
            self.out += data.decode("utf-8", "replace")
        return self.out

    def shown(self):
        """The output without the editor's cursor movements."""
        return re.sub(r"\x1b\[[0-9;]*[A-Za-z]|[\a\r]", "", self.out)

    def send(self, keys):
        os.write(self.fd, keys.encode())

    def prompts(self):
        return self.shown().count("Command:")

    def command(self, keys):
        """Types keys at Command: and waits for the next Command:."""
        n = self.prompts()
        self.send(keys)
        self.expect("Command:", n + 1)

    def status(self):
        end = time.time() + TIMEOUT
        while time.time() < end:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                os.close(self.fd)
                return os.waitstatus_to_exitcode(status)
            try:
                if select.select([self.fd], [], [], 0.2)[0]:
                    self.out += os.read(self.fd, 4096).decode("utf-8", "replace")
            except OSError:
                pass
        os.kill(self.pid, 9)
        raise AssertionError("cadconsole did not end; the terminal shows:\n" + self.out)


def check(condition, what, console):
    if not condition:
        raise AssertionError(what + "; the terminal shows:\n" + console.out)


def main():
    with tempfile.TemporaryDirectory() as state:
        c = Console(state)
        c.expect("Command:")
        # Ctrl-C at Command: shows the prompt again and ends nothing.
        c.command(CTRL_C)
        # At a prompt Ctrl-C cancels the command, and so does a lone Esc; the
        # key after Esc is not swallowed.
        c.send("-PARAMETERS\rN\r")
        c.expect("Enter name for new parameter")
        c.command(CTRL_C)
        check(c.out.count("*Cancel*") == 1, "Ctrl-C at a prompt cancels", c)
        c.send("-PARAMETERS\r")
        c.expect("[New/Edit/Rename/Delete/?]", 2)
        c.command(ESC)
        check(c.out.count("*Cancel*") == 2, "Esc at a prompt cancels", c)
        # Tab completes a command's name, Enter and Space repeat it.
        c.command("REG\t\r")
        c.expect("Regenerating model.")
        c.command("\r")
        c.command(" ")
        c.expect("Regenerating model.", 3)
        # A parameter, then Tab completes its name and a keyword.
        c.command("-PARAMETERS\rN\rwidth\r10\r")
        c.send("-PARAMETERS\rEd\t\rwi\t\r")
        c.expect("Enter new expression for width")
        c.command("12\r")
        c.command("-PARAMETERS\r?\r")
        c.expect("expression: 12")
        c.command("REGEN\r")
        # Ctrl-D with unsaved changes asks as QUIT does: Cancel keeps the
        # session, No ends it.
        c.send(CTRL_D)
        c.expect("Save changes to")
        c.command("c\r")
        c.send(CTRL_D)
        c.expect("Save changes to", 2)
        c.send("N\r")
        check(c.status() == 0, "QUIT ends with status 0", c)
        first = c.out
        history = os.path.join(state, "cadconsole", "history")
        check(os.path.exists(history), "the history is kept in $XDG_STATE_HOME/cadconsole/history", c)

        # The next run has the lines of the last one; Ctrl-D with nothing to
        # save ends at once.
        c = Console(state)
        c.expect("Command:")
        c.command(UP * 3 + "\r")
        c.expect("Regenerating model.")
        # Tab completes file names at a file prompt, folder by folder.
        c.send("OPEN\rcadc\thi\t")
        c.expect("cadconsole\\history")
        c.command(ESC)
        c.send(CTRL_D)
        check(c.status() == 0, "Ctrl-D ends the session", c)
        check("Save changes" not in c.out, "nothing to save, nothing asked", c)
    if os.environ.get("KEYS_TEST_SHOW"):
        print(first + c.out)
    print("ok")


if __name__ == "__main__":
    main()
