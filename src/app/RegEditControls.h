// The numeric-entry checks see the regression dialogs' number fields
// through these adapters: a one-line field and a multi-line values box.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "data/EditControl.h"

class QLineEdit;
class QPlainTextEdit;

class CLineEditControl : public IEditControl {
public:
    explicit CLineEditControl(QLineEdit* edit) : m_pEdit(edit) {}
    bool IsMultiLine() const override { return false; }
    std::string GetText() const override;
    void SetText(const std::string& text) override;
    int GetLineCount() const override { return 1; }
    int GetCaretLine() const override { return 0; }
    std::string GetLine(int line) const override;
    void SendBackspace() override;

private:
    QLineEdit* m_pEdit;
};

// Lines are blocks of the text (the box does not wrap); the text is given
// with CR LF line ends, as a multi-line edit control returns it.
class CTextEditControl : public IEditControl {
public:
    explicit CTextEditControl(QPlainTextEdit* edit) : m_pEdit(edit) {}
    bool IsMultiLine() const override { return true; }
    std::string GetText() const override;
    void SetText(const std::string& text) override;
    int GetLineCount() const override;
    int GetCaretLine() const override;
    std::string GetLine(int line) const override;
    void SendBackspace() override;

private:
    QPlainTextEdit* m_pEdit;
};

// The number fields of one dialog by control id.
class CEditControlMap {
public:
    void Add(uint16_t id, QLineEdit* edit);
    void Add(uint16_t id, QPlainTextEdit* edit);
    IEditControl* Find(uint16_t id) const;

private:
    std::map<uint16_t, std::unique_ptr<IEditControl>> m_controls;
};
