// A single-line edit control that a value is typed into outside a dialog
// (a command-line option), so that it goes through the same numeric-entry
// checks as a dialog's field.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/EditControl.h"

class CTypedField : public IEditControl, public IEditDialog {
public:
    explicit CTypedField(uint16_t id) : m_nId(id) {}

    bool IsMultiLine() const override { return false; }
    std::string GetText() const override { return m_strText; }
    void SetText(const std::string& text) override { m_strText = text; }
    int GetLineCount() const override { return 1; }
    int GetCaretLine() const override { return 0; }
    std::string GetLine(int) const override { return m_strText; }
    void SendBackspace() override
    {
        if (!m_strText.empty()) m_strText.pop_back();
        m_bRefused = true;
    }
    // The dialog's other numeric fields stay empty.
    IEditControl* GetEditControl(uint16_t id) override { return id == m_nId ? this : &Other(); }

    bool m_bRefused = false;

private:
    CTypedField& Other()
    {
        if (!m_pOther) m_pOther = std::make_unique<CTypedField>(0);
        return *m_pOther;
    }

    uint16_t m_nId;
    std::string m_strText;
    std::unique_ptr<CTypedField> m_pOther;
};
