/*
 * Runs a named job in a second process of the same test program, so a test can let another desk
 * act on a database beside it. OtherDesk starts its own executable again with the job's name and
 * argument in environment variables; runAsOtherDesk finds them there and runs the registered job.
 * The two speak in lines over pipes: the child says "ready", waits for a line, and ends with
 * "done" and a number. The parent calls start() before result().
 */
#include "testsupport/otherdesk.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "platform/dbconnection.h"
#include "testsupport/testhome.h"

namespace testsupport {

namespace {

constexpr const char* kJobVariable = "KESTRANE_DESK_JOB";
constexpr const char* kArgumentVariable = "KESTRANE_DESK_ARGUMENT";

std::map<std::string, DeskJobFn>& jobs() {
    // Created on first use, because DeskJob objects register while static objects are still being
    // constructed.
    static std::map<std::string, DeskJobFn> all;
    return all;
}

}  // namespace

DeskJob::DeskJob(const std::string& name, DeskJobFn job) { jobs()[name] = std::move(job); }

// True means that this process was a desk and must exit with the status instead of running tests.
// The job's own result travels in the "done" line.
bool runAsOtherDesk(int* status) {
    const char* name = std::getenv(kJobVariable);
    if (!name || !*name) return false;
    const auto job = jobs().find(name);
    const char* argument = std::getenv(kArgumentVariable);
    if (job == jobs().end() || !argument) {
        std::cout << "no such job" << std::endl;
        *status = 2;
        return true;
    }
    // The desk's own children (none) and the test's next run start without it.
    unsetenv(kJobVariable);
    const Go go = [] {
        // std::endl flushes, without which the parent would wait for a line still in the buffer.
        std::cout << "ready" << std::endl;
        std::string line;
        std::getline(std::cin, line);
    };
    const int result = job->second(argument, go);
    std::cout << "done " << result << std::endl;
    *status = 0;
    return true;
}

OtherDesk::OtherDesk(const std::string& job, const std::string& argument) {
    int toChild[2], fromChild[2];
    // Closing on exec leaves the desk just its copies on 0 and 1, so it holds no stray end of
    // either pipe.
    if (pipe2(toChild, O_CLOEXEC) != 0) return;
    if (pipe2(fromChild, O_CLOEXEC) != 0) {
        close(toChild[0]);
        close(toChild[1]);
        return;
    }
    std::vector<char> self(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", self.data(), self.size() - 1);
    // The desk makes its folder inside the test's, so a desk killed before
    // its end leaves none behind.
    const std::string temp = tempDir();
    pid_ = n > 0 ? fork() : -1;
    if (pid_ == 0) {
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        setenv("TMPDIR", temp.c_str(), 1);
        setenv(kJobVariable, job.c_str(), 1);
        setenv(kArgumentVariable, argument.c_str(), 1);
        char* argv[] = {self.data(), nullptr};
        execv(self.data(), argv);
        // Reached only if execv failed; _exit skips the exit handlers copied from the parent.
        _exit(127);
    }
    // With the child's ends closed here, reading meets the end of file once the desk is gone.
    close(toChild[0]);
    close(fromChild[1]);
    input_ = toChild[1];
    output_ = fdopen(fromChild[0], "r");
}

OtherDesk::~OtherDesk() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (input_ >= 0) close(input_);
    if (output_) std::fclose(output_);
}

std::string OtherDesk::line() {
    char buf[512];
    if (!output_ || !std::fgets(buf, sizeof buf, output_)) return "(ended)";
    std::string text(buf);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

bool OtherDesk::start() {
    std::string said;
    // Skips whatever else the program prints before it is ready.
    while ((said = line()) != "ready")
        if (said == "(ended)") return false;
    return write(input_, "go\n", 3) == 3;
}

int OtherDesk::result() {
    std::string said;
    while ((said = line()).rfind("done ", 0) != 0 && said != "(ended)") {
    }
    int status = -1;
    if (pid_ > 0) waitpid(pid_, &status, 0);
    // Already reaped, so the destructor must not signal a number that may belong to another
    // process.
    pid_ = -1;
    if (said.rfind("done ", 0) != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    // The number follows five characters: "done 1" gives 1.
    return std::atoi(said.c_str() + 5);
}

namespace {

const DeskJob writeOneRow("write one row", [](const std::string& connectStr, const Go& go) {
    go();
    try {
        plat::db::UnitOfWork unit(connectStr);
        plat::db::Statement(unit.connection())
            .executeOrThrow("insert into state (name, abbrv) values ('Other desk', 'OD')");
        return unit.commit() ? 1 : 0;
    } catch (const CDBException&) {
        return 0;
    }
});

}  // namespace

bool anotherDeskWrites(const std::string& connectStr) {
    OtherDesk other("write one row", connectStr);
    return other.start() && other.result() == 1;
}

}  // namespace testsupport
