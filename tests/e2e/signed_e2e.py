#!/usr/bin/env python3
"""End-to-end tests of an installer built with a signer
(ZELVO_INSTALL_SCRIPT_SIGNER): its runs fetch the installation script and its
signature (the script's URL + ".sig") and run the script only when ssh-keygen
verifies it against the key built in.

Same world as installer_e2e.py (its Session: Xvfb, xdotool, the window read
over AT-SPI on the test's own bus, the local HTTPS server on 127.0.0.1:7443,
xterm). The signatures are made here with the private key whose public half the
build holds (--key); the run's xterm logs what it shows, so that the refusal
line can be read. Every served script leaves a marker when it runs: a refused
one must leave none.

Usage: signed_e2e.py --app PATH --key PRIVATE_KEY CASE    (CASE: see CASES)
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "lib"))
from installer_e2e import SCRIPT_PATH, Session, remote_script, run_in_session  # noqa: E402
from waiting import check, wait_for  # noqa: E402

SKIP = 77
NAMESPACE = "zelvo-install"
REFUSED_STATUS = 120
REFUSAL = {
    "en": "✗ The installation script was not run: its signature is missing or not valid.",
    "zh": "✗ 安装脚本未运行: 它的签名缺失或无效.",
}
SUCCESS_LINE = "✓ Install complete."
FAILURE_LINE = {"en": "✗ Install failed (exit %d)." % REFUSED_STATUS,
                "zh": "✗ 安装失败 (exit %d)." % REFUSED_STATUS}


def sign(text, key, namespace):
    """The signature a publisher makes of `text` (ssh-keygen -Y sign)."""
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "script")
        with open(path, "w") as f:
            f.write(text)
        subprocess.run(["ssh-keygen", "-q", "-Y", "sign", "-f", key, "-n", namespace, path],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        with open(path + ".sig") as f:
            return f.read()


def stranger_key(s):
    """A key pair the build does not know."""
    key = os.path.join(s.root, "stranger")
    subprocess.run(["ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", key], check=True,
                   stdout=subprocess.DEVNULL)
    return key


class SignedSession(Session):
    def __init__(self, app, key):
        super().__init__(app)
        self.signing_key = key
        self.terminal_log = os.path.join(self.root, "terminal.log")
        # xterm, logging what it shows: a wrapper of that name, which the
        # installer takes for xterm and gives xterm's options.
        wrapper_dir = os.path.join(self.root, "bin")
        os.makedirs(wrapper_dir)
        self.terminal = os.path.join(wrapper_dir, "xterm")
        with open(self.terminal, "w") as f:
            f.write("#!/bin/sh\nexec %s -l -lf '%s' \"$@\"\n"
                    % (shutil.which("xterm"), self.terminal_log))
        os.chmod(self.terminal, 0o755)

    def serve(self, text, signature):
        """Serves `text` as the installation script and `signature` (None: none)
        beside it."""
        self.start_server(text)
        if signature is not None:
            with open(os.path.join(self.root, "served", SCRIPT_PATH + ".sig"), "w") as f:
                f.write(signature)

    def shown_in_terminal(self):
        try:
            with open(self.terminal_log, encoding="utf-8", errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def dump(self):
        super().dump()
        sys.stderr.write("--- terminal.log\n%s\n" % self.shown_in_terminal())


def signed_install_succeeds(s, size):
    marker = os.path.join(s.root, "remote-ran")
    s.start_display()
    text = remote_script(marker, 0, size)
    check(len(text) >= size, "the served script has only %d bytes" % len(text))
    s.serve(text, sign(text, s.signing_key, NAMESPACE))
    window = s.launch()
    install_id = s.start_run(window)
    s.shown.wait_state("succeeded")
    check(os.path.exists(marker), "the script did not run")
    wait_for("the result line in the terminal", lambda: SUCCESS_LINE in s.shown_in_terminal())
    check(REFUSAL["en"] not in s.shown_in_terminal(), "refused:\n" + s.shown_in_terminal())
    s.key(window, "Return")  # click to quit
    check(s.wait_app_exit() == 0, "the application ended with status %d" % s.app.returncode)
    s.check_run_files_gone(install_id)


def case_signed_script_succeeds(s):
    signed_install_succeeds(s, 0)


def case_large_signed_script_succeeds(s):
    signed_install_succeeds(s, 200 * 1024)


def start_run_unheard(s, window):
    """Presses Return and returns the new run's install ID, from its terminal's
    title, without listening for the busy form (read only in English)."""
    before = set(s.terminal_windows().values())
    s.key(window, "Return")
    new = wait_for("a terminal titled with a new install ID",
                   lambda: set(s.terminal_windows().values()) - before)
    check(len(new) == 1, "new terminals: %r" % new)
    install_id = new.pop()
    s.install_ids.add(install_id)
    return install_id


def refused(tamper=False, signer="build", namespace=NAMESPACE, signed=True, lang="en"):
    def case(s):
        marker = os.path.join(s.root, "remote-ran")
        s.start_display()
        text = remote_script(marker, 0)
        key = s.signing_key if signer == "build" else stranger_key(s)
        signature = sign(text, key, namespace) if signed else None
        if tamper:
            text = text.replace("echo 'remote installation script running'",
                                "echo 'remote installation script running'; echo injected")
        s.serve(text, signature)
        window = s.launch(env_overrides={"LANGUAGE": "zh_CN"} if lang == "zh" else None)
        install_id = s.start_run(window) if lang == "en" else start_run_unheard(s, window)
        wait_for("the refusal in the terminal",
                 lambda: FAILURE_LINE[lang] in s.shown_in_terminal())
        shown = s.shown_in_terminal()
        check(REFUSAL[lang] in shown, "no refusal line:\n" + shown)
        check("remote installation script running" not in shown and "injected" not in shown,
              "the script ran:\n" + shown)
        check(not os.path.exists(marker), "the script ran: its marker is there")
        if lang == "en":
            s.shown.wait_state("failed(%d)" % REFUSED_STATUS)
            check("succeeded" not in s.shown.states(), "success was shown")
        s.key(window, "ctrl+q")
        # The run failed.
        check(s.wait_app_exit() == 3, "quit ended with status %d" % s.app.returncode)
        s.check_run_files_gone(install_id)
    return case


CASES = {
    "signed_script_succeeds": case_signed_script_succeeds,
    "large_signed_script_succeeds": case_large_signed_script_succeeds,
    "tampered_script_refused": refused(tamper=True),
    "missing_signature_refused": refused(signed=False),
    "other_key_refused": refused(signer="stranger"),
    "other_namespace_refused": refused(namespace="file"),
    "tampered_script_refused_zh": refused(tamper=True, lang="zh"),
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--key", required=True, help="the private key of the build's signer")
    parser.add_argument("--verbose", action="store_true", help="show the logs also on success")
    parser.add_argument("case", choices=sorted(CASES))
    args = parser.parse_args()
    if not shutil.which("xterm"):
        print("SKIP: xterm is not installed")
        return SKIP
    session = SignedSession(os.path.abspath(args.app), os.path.abspath(args.key))
    return run_in_session(session, CASES[args.case], args.verbose)


if __name__ == "__main__":
    sys.exit(main())
