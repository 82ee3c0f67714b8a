// What hosts send back: any bytes as FTP replies, as an HTTP response read
// line by line and stripped of its tags, or as an address, are taken without
// a fault; a reply kept is one line, lines read give back the bytes, and a
// stripped line is never longer than it was.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzzcheck.h"
#include "brastow/corvaneftp.h"
#include "platform/inet.h"

namespace {

// A response as a file on the connection, handed over in pieces of `piece` bytes.
class Response : public CInternetFile {
public:
    Response(std::string bytes, size_t piece) : bytes_(std::move(bytes)), piece_(piece ? piece : 1) {}

protected:
    UINT readRaw(void* buffer, UINT count) override {
        const size_t n = std::min({static_cast<size_t>(count), piece_, bytes_.size() - at_});
        std::memcpy(buffer, bytes_.data() + at_, n);
        at_ += n;
        return static_cast<UINT>(n);
    }

private:
    std::string bytes_;
    size_t piece_, at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    // FTP: each line as the host's reply.
    for (size_t start = 0; start < bytes.size();) {
        size_t end = bytes.find('\n', start);
        end = end == std::string::npos ? bytes.size() : end + 1;
        const std::string received = bytes.substr(start, end - start);
        start = end;
        const std::string reply = plat::inet::replyLine(received);
        FUZZ_CHECK(reply.empty() || received.rfind(reply, 0) == 0, bytes);
        FUZZ_CHECK(reply.find('\n') == std::string::npos, bytes);
        (void)plat::inet::isRefusal(reply);
    }

    // HTTP: the response read as lines of a small buffer gives back its bytes
    // up to the first NUL; each line stripped of its tags.
    const size_t piece = size ? static_cast<unsigned char>(bytes[0]) % 17 + 1 : 1;
    Response lines(bytes, piece);
    std::string back;
    char line[64];
    while (lines.ReadString(line, sizeof line)) {
        const size_t length = std::strlen(line);
        FUZZ_CHECK(length < sizeof line, bytes);
        back.append(line, length);
        static CCorvaneHttpSess http;
        http.StripTags(line);
        FUZZ_CHECK(std::strlen(line) <= length, bytes);
        if (length == 0) break;
    }
    const std::string text = bytes.substr(0, bytes.find('\0'));
    FUZZ_CHECK(back.rfind(text.substr(0, back.size()), 0) == 0, bytes);
    Response whole(bytes, piece);
    CString each;
    while (whole.ReadString(each)) FUZZ_CHECK(each.Find('\n') < 0, bytes);

    // The first line as an address.
    DWORD service = 0;
    CString server, object;
    INTERNET_PORT port = 0;
    if (AfxParseURL(bytes.substr(0, bytes.find('\n')).c_str(), service, server, object, port))
        FUZZ_CHECK(!server.IsEmpty() && service != AFX_INET_SERVICE_UNK, bytes);
    return 0;
}
