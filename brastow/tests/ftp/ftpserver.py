# A loopback FTP server for the tests: root folder, one login, optional TLS.
# Prints its port on the first line of standard output, then serves.
import logging
import sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

root, user, password, certfile = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elradfmwMT")
# Further logins on the same root, as user, password pairs.
for i in range(5, len(sys.argv) - 1, 2):
    authorizer.add_user(sys.argv[i], sys.argv[i + 1], root, perm="elradfmwMT")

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
handler.banner = "test server ready"
logging.basicConfig(level=logging.WARNING)
server = FTPServer(("127.0.0.1", 0), handler)
print(server.socket.getsockname()[1], flush=True)
server.serve_forever(timeout=0.2)
