// What the numeric-entry checks need of a dialog's edit controls, so the
// checks run the same on Qt widgets and on the plain objects of the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class IEditControl {
public:
    virtual ~IEditControl() = default;

    virtual bool IsMultiLine() const = 0;
    // The whole text; the lines of a multi-line control end with CR LF.
    virtual std::string GetText() const = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual int GetLineCount() const = 0;
    // Index (from 0) of the line that holds the caret.
    virtual int GetCaretLine() const = 0;
    // One line's text, without its line end.
    virtual std::string GetLine(int line) const = 0;
    // The caret's place in its line, in bytes of GetLine's text; by
    // default the line's end.
    virtual size_t GetCaretColumn() const { return GetLine(GetCaretLine()).size(); }
    // Removes the character before the caret, as a typed backspace does.
    virtual void SendBackspace() = 0;
};

// A dialog that holds edit controls addressed by their numeric ids.
class IEditDialog {
public:
    virtual ~IEditDialog() = default;
    // The control with `id`, or nullptr when the dialog has none.
    virtual IEditControl* GetEditControl(uint16_t id) = 0;
};
