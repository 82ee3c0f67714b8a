# A loopback FTP server for the tests: root folder, one login, optional TLS.
# Prints its port on the first line of standard output, then serves.
#
# Two ways to be a hostile host: a folder holding a file ".listing" is listed
# as that file says, byte for byte (names and sizes no file system holds),
# and a file whose name ends in ".drop" sends its first half of the size it
# announced, then closes its data connection.
import logging
import os
import sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

root, user, password, certfile = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elradfmwMT")
# Further logins on the same root, as user, password pairs.
for i in range(5, len(sys.argv) - 1, 2):
    authorizer.add_user(sys.argv[i], sys.argv[i + 1], root, perm="elradfmwMT")

class DroppingFile:
    def __init__(self, f):
        self.f = f
        self.half = os.fstat(f.fileno()).st_size // 2

    def read(self, n=-1):
        return self.f.read(max(0, min(n if n >= 0 else self.half, self.half - self.f.tell())))

    def __getattr__(self, name):
        return getattr(self.f, name)


class HostileFS(AbstractedFS):
    def format_list(self, basedir, listing, ignore_err=True):
        canned = os.path.join(basedir, ".listing")
        if os.path.isfile(canned):
            with open(canned, "rb") as f:
                return iter([f.read()])
        return super().format_list(basedir, listing, ignore_err)

    def open(self, filename, mode):
        f = super().open(filename, mode)
        return DroppingFile(f) if filename.endswith(".drop") and "r" in mode else f


class CountingHandler(FTPHandler):
    # Each login appends its user to <root>.logins, so tests can count connections.
    def on_login(self, username):
        with open(root.rstrip("/") + ".logins", "a") as out:
            out.write(username + "\n")


handler = CountingHandler
if certfile != "-":
    from pyftpdlib.handlers import TLS_FTPHandler

    class CountingTlsHandler(TLS_FTPHandler):
        on_login = CountingHandler.on_login

    handler = CountingTlsHandler
    handler.certfile = certfile
    # A login in the clear is refused, so a login that works went over TLS.
    handler.tls_control_required = True
handler.authorizer = authorizer
handler.abstracted_fs = HostileFS
handler.use_sendfile = False
handler.banner = "test server ready"
logging.basicConfig(level=logging.WARNING)
server = FTPServer(("127.0.0.1", 0), handler)
print(server.socket.getsockname()[1], flush=True)
server.serve_forever(timeout=0.2)
