// The writer's own text at the end of the report view.
#pragma once

class bookRichEdit;

namespace quillard::reportview {

// The text typed next at the end of the view is plain (bold and underline off).
void plainAtEnd(bookRichEdit* view);

}  // namespace quillard::reportview
