# A loopback HTTP server for the tests. Prints its port, then serves:
# /moved -> 302, /missing -> 404, anything else 200 with the request line
# and a marked-up body.
import sys
from http.server import BaseHTTPRequestHandler, HTTPServer

class Handler(BaseHTTPRequestHandler):
    def answer(self, body=b""):
        if self.path.startswith("/moved"):
            self.send_response(302)
            self.send_header("Location", "/elsewhere")
            self.end_headers()
            return
        code = 404 if self.path.startswith("/missing") else 200
        text = ("%s %s\n" % (self.command, self.path)).encode()
        text += b"X-Test: " + (self.headers.get("X-Test") or "").encode() + b"\n"
        text += b"body: " + body + b"\n"
        text += b"<html><b>bold</b> text</html>\n"
        self.send_response(code)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(text)))
        self.end_headers()
        self.wfile.write(text)

    def do_GET(self):
        self.answer()

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        self.answer(self.rfile.read(length))

    def log_message(self, *args):
        pass

server = HTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever(poll_interval=0.2)
