"""A copy of the program under test that another user can run.

A test that starts the program as a throwaway user cannot run it from the
build directory when that lies in a place only its owner may enter (a clone in
a 0700 home directory, run as root), nor from under /tmp when the test hides
/tmp from the program. It runs this copy instead, kept in the test's own
directory, which the user can reach:

    import app_copy                          # with tests/e2e/lib on sys.path
    session.app_path = app_copy.make(app, session.root)

The program carries its images inside, so the binary alone is the program.
"""

import os
import shutil


def make(app, directory):
    """Copies `app` into `directory` as mode 0755; returns the copy's path.
    `directory` must be reachable (searchable along its path) by the user who
    will run it."""
    path = os.path.join(directory, os.path.basename(app))
    shutil.copy2(os.path.realpath(app), path)
    os.chmod(path, 0o755)
    return path
