#!/usr/bin/env python3
"""A small HTTPS file server for the tests.

Serves the files under --dir over TLS with the given certificate; any other path
answers 404, with the bytes of --not-found-body as its body when given (so that
a test can show such a body is never run). Prints "READY <port>" on stdout, flushed, once it listens, then runs
until killed. --port 0 picks a free port (the one printed).

  https_server.py --dir D --cert D/cert.pem --key D/key.pem --port 0 [--host 127.0.0.1]
                  [--not-found-body FILE]
"""

import argparse
import functools
import http.server
import ssl
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    not_found_body = None

    # Directories are not listed: only files are served.
    def list_directory(self, path):
        self.send_error(404, "Not Found")
        return None

    def send_error(self, code, message=None, explain=None):
        if code != 404 or self.not_found_body is None:
            return super().send_error(code, message, explain)
        self.send_response(404)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(self.not_found_body)))
        self.send_header("Connection", "close")
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(self.not_found_body)

    def log_message(self, format, *args):
        sys.stderr.write("https_server: " + (format % args) + "\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--not-found-body")
    args = parser.parse_args()

    if args.not_found_body:
        with open(args.not_found_body, "rb") as f:
            Handler.not_found_body = f.read()

    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    handler = functools.partial(Handler, directory=args.dir)
    server = http.server.ThreadingHTTPServer((args.host, args.port), handler)
    server.daemon_threads = True
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print("READY %d" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
