// Loopback servers the FTP tests start themselves: a pyftpdlib FTP server
// (with or without TLS) on a temporary root and a small HTTP server.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace ftptest {

inline std::string fixtureDir() { return FTP_FIXTURES; }

// A child process that prints its port first; stopped when this goes.
class Server {
public:
    explicit Server(const std::vector<std::string>& args) {
        int fds[2];
        if (pipe(fds) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], 1);
            close(fds[0]);
            close(fds[1]);
            std::vector<char*> argv;
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(fds[1]);
        FILE* out = fdopen(fds[0], "r");
        char line[64] = {};
        if (!out || !fgets(line, sizeof line, out)) throw std::runtime_error("server did not start");
        port_ = std::atoi(line);
        fclose(out);
    }
    ~Server() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;
    int port() const { return port_; }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

// FTP server on `root` with one login; `certfile` "-" for plain FTP; more
// logins as user, password pairs.
inline std::unique_ptr<Server> startFtp(const std::string& root, const std::string& user, const std::string& password,
                                        const std::string& certfile = "-",
                                        const std::vector<std::string>& moreLogins = {}) {
    std::vector<std::string> args{"/usr/bin/python3", fixtureDir() + "/ftpserver.py", root, user, password, certfile};
    args.insert(args.end(), moreLogins.begin(), moreLogins.end());
    return std::make_unique<Server>(args);
}

// Plain FTP server on `root` that lists folders in one form: "mlsd" (MLSD
// and a Unix LIST), "unix" (LIST only) or "dos" (a Windows servers' LIST).
inline std::unique_ptr<Server> startFtpListing(const std::string& form, const std::string& root,
                                               const std::string& user, const std::string& password) {
    return std::make_unique<Server>(std::vector<std::string>{"/usr/bin/python3", fixtureDir() + "/ftpserver.py",
                                                             "--form=" + form, root, user, password, "-"});
}

// A host on a loopback port that takes connections (the system accepts
// them) and never says a word.
class SilentHost {
public:
    SilentHost() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof at;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&at), size) != 0 || listen(fd_, 8) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &size) != 0)
            throw std::runtime_error("silent host");
        port_ = ntohs(at.sin_port);
    }
    ~SilentHost() { close(fd_); }
    SilentHost(const SilentHost&) = delete;
    SilentHost& operator=(const SilentHost&) = delete;
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

inline std::unique_ptr<Server> startHttp() {
    return std::make_unique<Server>(std::vector<std::string>{"/usr/bin/python3", fixtureDir() + "/httpserver.py"});
}

// A throw-away certificate for 127.0.0.1 (key and certificate in one PEM).
inline std::string makeCertificate(const std::string& dir) {
    std::string pem = dir + "/server.pem";
    std::string cmd =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
        "-addext subjectAltName=IP:127.0.0.1 -keyout " +
        pem + " -out " + pem + " 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) throw std::runtime_error("openssl failed");
    return pem;
}

}  // namespace ftptest
