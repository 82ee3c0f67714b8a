// A written report as lines of words: the view's text, or what the built-in
// PDF printer printed of it, so a test compares the two and picks lines out.
#pragma once
#include <string>
#include <vector>

class bookRichEdit;

namespace quillardtest {

// Each line with its runs of blanks as one and none at either end; empty
// lines and the page numbers left out.
std::vector<std::string> reportWords(const std::string& text, char lineEnd);
// What is inked: the text's characters but blanks and line ends, empty lines
// and page numbers left out; the same of the view printed on the built-in
// PDF printer, every page (the printer may set words of a line apart
// differently, not their order).
std::string reportInk(const std::string& text, char lineEnd);
std::string printedInk(bookRichEdit& view);
// The first line of reportWords(text, '\r') that begins with `start`; "" when none.
std::string lineWith(const std::string& text, const std::string& start);

}  // namespace quillardtest
