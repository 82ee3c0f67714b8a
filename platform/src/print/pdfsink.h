// The PDF file a printer job writes: pages of text (with their filled
// backgrounds and rules) written straight to the file as each page ends, the
// fonts embedded whole at the end.
#pragma once
#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "gdi/gdi_internal.h"

namespace plat::print {

class PdfSink final : public plat::gdi::PageSink {
public:
    PdfSink(std::string path, std::string title);
    ~PdfSink() override;

    bool beginPage(double widthPt, double heightPt, const plat::gdi::Geometry& g) override;
    void text(const plat::gdi::TextDraw& t) override;
    bool endPage(const PageText& text) override;
    bool finish() override;
    void abort() override;

    const std::string& path() const { return path_; }
    const std::string& error() const { return error_; }
    bool written() const { return written_; }

private:
    struct Font {
        int object = 0;
        std::string name;                // its resource name, F1, F2...
        std::array<long, 256> widths{};  // each code's, thousandths of an em
    };
    Font& fontOf(const plat::gdi::FontFace& face);
    void fill(COLORREF color);
    bool write(std::string_view bytes);
    int startObject(int number = 0);
    bool writeStream(int number, const std::string& dict, std::string_view data);
    bool writeFont(const plat::gdi::FontFace& face, const Font& font);
    void close();

    std::string path_;
    std::string title_;
    std::string error_;
    std::FILE* file_ = nullptr;
    long offset_ = 0;
    std::vector<long> offsets_;  // each object's, by number
    std::vector<int> pages_;     // the pages' objects
    std::map<const plat::gdi::FontFace*, Font> fonts_;
    LOGFONT lastFont_{};  // the last run's font, and its face
    const plat::gdi::FontFace* lastFace_ = nullptr;
    bool written_ = false;
    bool failed_ = false;

    // The open page: its content and the graphics state it has reached.
    bool open_ = false;
    double widthPt_ = 0, heightPt_ = 0;
    double scaleX_ = 1, scaleY_ = 1;    // points per device unit
    double originX_ = 0, originY_ = 0;  // the printable area's corner, points
    std::string content_;
    bool clipped_ = false;
    RECT clip_{};
    long fillColor_ = -1;
    const Font* font_ = nullptr;
    double charSpacing_ = 0;
};

}  // namespace plat::print
