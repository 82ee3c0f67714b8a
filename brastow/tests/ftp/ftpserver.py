# A loopback FTP server for the tests: root folder, one login, optional TLS.
# Prints its port on the first line of standard output, then serves.
#   ftpserver.py [--form=mlsd|unix|dos] root user password certfile [user password]...
# The form is how folders are listed: "mlsd" (the default) offers MLSD and a
# Unix LIST, "unix" only the Unix LIST, "dos" only a LIST in the form Windows
# servers send ("12-16-26  04:32PM  <DIR>  name", sizes from 10000 on with
# thousands separators).
#
# Ways to be a hostile host: a folder holding a file ".listing" is listed by
# LIST as that file says, byte for byte (names and sizes no file system
# holds), and by MLSD as its ".mlsd" says (without one, MLSD is not
# understood there); a file whose name ends in ".drop" sends its first half
# of the size it announced, then closes its data connection; one ending in
# ".reset" resets its data connection as the transfer begins; a rename from
# or to a name ending in ".fixed" or ".fixed.part" is refused, as hosts that
# refuse renames do; one ending in
# ".stall" sends its first 64 KiB and then falls silent (making "<file>.stalled"
# beside it first); an upload to a name
# ending in ".drop" or ".drop.part" fails after its first 64 KiB.
#
# Ways to be a silent host (the whole server stops answering): the listing
# of a folder whose name ends in ".stall"; an upload to a name ending in
# ".stall" or ".stall.part" after its first 64 KiB (making "<file>.stalled"
# beside it first); a download of a file, or an upload to a name, ending in
# ".mute" or ".mute.part" once every byte has moved, before the host's last
# answer (making "<file>.stalled" beside it first); any command after an upload to a name ending in ".dead"
# or ".dead.part" failed, as one to ".drop" does, and after a download of a
# file ending in ".hush" (plain FTP only).
import logging
import os
import socket
import struct
import sys
import time
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

args = sys.argv[1:]
form = "mlsd"
if args and args[0].startswith("--form="):
    form = args.pop(0)[len("--form="):]
root, user, password, certfile = args[0], args[1], args[2], args[3]
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elradfmwMT")
# Further logins on the same root, as user, password pairs.
for i in range(4, len(args) - 1, 2):
    authorizer.add_user(args[i], args[i + 1], root, perm="elradfmwMT")

class DroppingFile:
    def __init__(self, f):
        self.f = f
        self.half = os.fstat(f.fileno()).st_size // 2

    def read(self, n=-1):
        return self.f.read(max(0, min(n if n >= 0 else self.half, self.half - self.f.tell())))

    def __getattr__(self, name):
        return getattr(self.f, name)


class ResettingFile:
    # The data connection is reset (RST) as soon as the transfer begins: the
    # client has accepted it or not, and reads nothing from it.
    def __init__(self, f, cmd_channel):
        self.f = f
        self.cmd_channel = cmd_channel

    def read(self, n=-1):
        channel = self.cmd_channel.data_channel
        if channel is not None:
            channel.socket.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            channel.socket.close()
        return b""

    def __getattr__(self, name):
        return getattr(self.f, name)


class StallingFile:
    def __init__(self, f):
        self.f = f

    def read(self, n=-1):
        if self.f.tell() >= 65536:
            # "<file>.stalled" tells the test; the whole server falls silent.
            open(self.f.name + ".stalled", "w").close()
            time.sleep(3600)
        return self.f.read(min(n if n >= 0 else 65536, 65536 - self.f.tell()))

    def __getattr__(self, name):
        return getattr(self.f, name)


class FailingUpload:
    def __init__(self, f):
        self.f = f

    def write(self, data):
        if self.f.tell() + len(data) > 65536:
            raise OSError(28, "No space left on device")
        return self.f.write(data)

    def __getattr__(self, name):
        return getattr(self.f, name)


class StallingUpload:
    def __init__(self, f):
        self.f = f

    def write(self, data):
        if self.f.tell() + len(data) > 65536:
            open(self.f.name + ".stalled", "w").close()
            time.sleep(3600)
        return self.f.write(data)

    def __getattr__(self, name):
        return getattr(self.f, name)


class MuteAtEnd:
    # The data connection closes; the server falls silent before its answer.
    def __init__(self, f):
        self.f = f

    def close(self):
        self.f.close()
        open(self.f.name + ".stalled", "w").close()
        time.sleep(3600)

    def __getattr__(self, name):
        return getattr(self.f, name)


def falls_silent(basedir):
    if basedir.rstrip("/").endswith(".stall"):
        time.sleep(3600)


# Names the host will not rename from or to.
FIXED = (".fixed", ".fixed.part")

# Set once an upload to a ".dead" name failed or a ".hush" file was sent:
# the host answers nothing more.
dead = False


def dos_line(basedir, name):
    st = os.stat(os.path.join(basedir, name))
    when = time.strftime("%m-%d-%y  %I:%M%p", time.gmtime(st.st_mtime))
    if os.path.isdir(os.path.join(basedir, name)):
        return "%s       <DIR>          %s\r\n" % (when, name)
    size = "{:,}".format(st.st_size) if st.st_size >= 10000 else str(st.st_size)
    return "%s %20s %s\r\n" % (when, size, name)


class HostileFS(AbstractedFS):
    def format_list(self, basedir, listing, ignore_err=True):
        falls_silent(basedir)
        canned = os.path.join(basedir, ".listing")
        if os.path.isfile(canned):
            with open(canned, "rb") as f:
                return iter([f.read()])
        if form == "dos":
            return iter([dos_line(basedir, n).encode("utf8", "surrogateescape") for n in sorted(listing)])
        return super().format_list(basedir, listing, ignore_err)

    def format_mlsx(self, basedir, listing, perms, facts, ignore_err=True):
        falls_silent(basedir)
        canned = os.path.join(basedir, ".mlsd")
        if os.path.isfile(canned):
            with open(canned, "rb") as f:
                return iter([f.read()])
        return super().format_mlsx(basedir, listing, perms, facts, ignore_err)

    def open(self, filename, mode):
        f = super().open(filename, mode)
        if "r" in mode and filename.endswith(".drop"):
            return DroppingFile(f)
        if "r" in mode and filename.endswith(".reset"):
            return ResettingFile(f, self.cmd_channel)
        if "r" in mode and filename.endswith(".stall"):
            return StallingFile(f)
        if "w" in mode and filename.endswith((".drop", ".drop.part", ".dead", ".dead.part")):
            return FailingUpload(f)
        if "w" in mode and filename.endswith((".stall", ".stall.part")):
            return StallingUpload(f)
        if filename.endswith((".mute", ".mute.part")):
            return MuteAtEnd(f)
        return f


class CountingHandler(FTPHandler):
    # Each login appends its user to <root>.logins, so tests can count connections.
    def on_login(self, username):
        with open(root.rstrip("/") + ".logins", "a") as out:
            out.write(username + "\n")

    def on_incomplete_file_received(self, file):
        global dead
        if file.endswith((".dead", ".dead.part")):
            dead = True

    def on_file_sent(self, file):
        global dead
        if file.endswith(".hush"):
            dead = True

    def ftp_RNFR(self, path):
        if path.endswith(FIXED):
            self.respond("550 Renaming is not allowed.")
            return None
        return FTPHandler.ftp_RNFR(self, path)

    def ftp_RNTO(self, path):
        if path.endswith(FIXED):
            self._rnfr = None
            self.respond("550 Renaming is not allowed.")
            return None
        return FTPHandler.ftp_RNTO(self, path)

    def pre_process_command(self, line, cmd, arg):
        if dead:
            time.sleep(3600)
        return FTPHandler.pre_process_command(self, line, cmd, arg)


class FormHandler(CountingHandler):
    proto_cmds = CountingHandler.proto_cmds.copy()
    if form != "mlsd":
        del proto_cmds["MLSD"], proto_cmds["MLST"]

    def ftp_MLSD(self, path):
        folder = path if self.fs.isdir(path) else None
        if folder and os.path.isfile(os.path.join(folder, ".listing")) and not os.path.isfile(
                os.path.join(folder, ".mlsd")):
            self.respond("500 Command \"MLSD\" not understood.")
            return None
        return FTPHandler.ftp_MLSD(self, path)


handler = FormHandler
if certfile != "-":
    from pyftpdlib.handlers import TLS_FTPHandler

    class CountingTlsHandler(TLS_FTPHandler):
        on_login = CountingHandler.on_login
        ftp_MLSD = FormHandler.ftp_MLSD
        ftp_RNFR = CountingHandler.ftp_RNFR
        ftp_RNTO = CountingHandler.ftp_RNTO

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
