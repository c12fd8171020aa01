// Feeds bytes as keystrokes to the numeric-entry checks of the dialogs that
// take typed numbers, then confirms the dialog.
//
// Input: byte 0 picks the control (and the numbers per line of a list),
// the text up to the first 0 byte is loaded into the control before the
// dialog starts checking, and every later byte is a key: 1 caret left, 2
// caret right, 3 caret to the start, 4 backspace, 5 delete, 6 n: paste the
// next n bytes at once, '\n' Enter, anything else typed as it is.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FuzzChecks.h"
#include "data/DataTable.h"
#include "data/TokenScanner.h"
#include "platform/RecordingServices.h"

namespace {

// An edit control in memory: every change notifies the dialog at once, as
// the platform's control does; a line ends with CR LF, which the caret
// steps over as one character.
class CFakeEdit : public IEditControl {
public:
    explicit CFakeEdit(bool multiLine) : m_bMultiLine(multiLine) {}

    bool IsMultiLine() const override { return m_bMultiLine; }
    std::string GetText() const override { return m_text; }
    void SetText(const std::string& text) override
    {
        m_text = text;
        m_caret = text.size();
    }
    int GetLineCount() const override { return int(std::count(m_text.begin(), m_text.end(), '\n')) + 1; }
    int GetCaretLine() const override
    {
        return int(std::count(m_text.begin(), m_text.begin() + std::ptrdiff_t(m_caret), '\n'));
    }
    std::string GetLine(int line) const override
    {
        size_t start = 0;
        for (int i = 0; i < line; ++i) {
            start = m_text.find('\n', start);
            if (start == std::string::npos) return std::string();
            ++start;
        }
        size_t end = m_text.find('\n', start);
        std::string text = m_text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!text.empty() && text.back() == '\r') text.pop_back();
        return text;
    }
    size_t GetCaretColumn() const override
    {
        const size_t lf = m_caret == 0 ? std::string::npos : m_text.rfind('\n', m_caret - 1);
        return lf == std::string::npos ? m_caret : m_caret - lf - 1;
    }
    void SendBackspace() override
    {
        if (m_caret == 0) return;
        const size_t n = Before();
        m_text.erase(m_caret - n, n);
        m_caret -= n;
        Changed();
    }

    void Insert(const std::string& keys)
    {
        // A box ends each line with CR LF whatever was typed or pasted; a
        // single-line control takes no line ends.
        std::string insert;
        for (size_t i = 0; i < keys.size(); ++i) {
            const char c = keys[i];
            if (c == '\r' || c == '\n') {
                if (m_bMultiLine) insert += "\r\n";
                if (c == '\r' && i + 1 < keys.size() && keys[i + 1] == '\n') ++i;
            } else if (c != '\0') {
                insert += c;
            }
        }
        if (insert.empty()) return;
        m_text.insert(m_caret, insert);
        m_caret += insert.size();
        Changed();
    }
    void Left()
    {
        if (m_caret > 0) m_caret -= Before();
    }
    void Right()
    {
        if (m_caret < m_text.size()) m_caret += m_text.compare(m_caret, 2, "\r\n") == 0 ? 2 : 1;
    }
    void Home() { m_caret = 0; }
    void Delete()
    {
        if (m_caret >= m_text.size()) return;
        m_text.erase(m_caret, m_text.compare(m_caret, 2, "\r\n") == 0 ? 2 : 1);
        Changed();
    }

    std::function<void()> m_onChange;

private:
    size_t Before() const { return m_caret >= 2 && m_text.compare(m_caret - 2, 2, "\r\n") == 0 ? 2 : 1; }
    void Changed()
    {
        // A refused character's backspace notifies too, from inside the check.
        if (m_onChange) m_onChange();
    }

    bool m_bMultiLine;
    std::string m_text;
    size_t m_caret = 0;
};

struct Target {
    uint16_t id;
    bool list;
    CDataTable& (*table)();
};

const Target kTargets[] = {
    {kIdEditDataValues, true, EditDataTable},
    {kIdPointEstValues, true, PointEstimateTable},
    {kIdPointEstConfidence, false, PointEstimateTable},
    {kIdReportSelectConfidence, false, ReportSelectTable},
};

// The numeric controls of all three dialogs, wired to the keystroke checks
// as the dialogs wire them.
class CFakeDialog : public IEditDialog {
public:
    explicit CFakeDialog(int64_t expected)
    {
        for (const Target& t : kTargets) {
            auto& edit = m_controls[t.id] = std::make_unique<CFakeEdit>(t.list);
            edit->m_onChange = [id = t.id, list = t.list, expected] {
                if (list) {
                    CNumberListField field(id, expected);
                    field.m_bAllowExponent = true;
                    CheckCaretLineAsTyped(field);
                } else {
                    CNumberField field(id);
                    CheckAsTyped(field);
                }
            };
        }
    }
    ~CFakeDialog() override { ReleaseCurrentDataTable(this); }

    IEditControl* GetEditControl(uint16_t id) override
    {
        auto it = m_controls.find(id);
        return it == m_controls.end() ? nullptr : it->second.get();
    }
    CFakeEdit& Edit(uint16_t id) { return *m_controls.at(id); }

private:
    std::map<int64_t, std::unique_ptr<CFakeEdit>> m_controls;
};

// Every number of a text the confirmation passed lies within its control's
// limits (a data set's values: any number the readers take), with
// `expected` numbers on each line when that is not 0.
void CheckPassedList(const std::string& text, int64_t expected, uint16_t limitsRow)
{
    const DataLimitRow& limits = DataLimits[limitsRow];
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t cr = text.find('\r', pos);
        const std::string line = text.substr(pos, cr == std::string::npos ? std::string::npos : cr - pos);
        pos = cr == std::string::npos ? text.size() : std::min(cr + 2, text.size());
        CTokenScanner scanner(line);
        std::string_view token;
        unsigned count = 0;
        while (scanner.NextToken(token)) {
            const double v = ConvertToken(token);
            Check(v >= limits.dMin && v <= limits.dMax);
            if (limitsRow == kLimitsDataValues) {
                double read;
                Check(token.size() <= kMaxTokenLength && ParseNumberToken(token, read) && read == v);
            }
            ++count;
        }
        Check(expected == 0 || count == expected);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size < 1) return 0;
    CRecordingServices quiet;
    CScopedServices scope(quiet);
    const Target& target = kTargets[bytes[0] % 4];
    const int64_t expected = int64_t((bytes[0] >> 2) % 12);

    CFakeDialog dialog(expected);
    CFakeEdit& edit = dialog.Edit(target.id);
    size_t i = 1;
    std::string initial;
    while (i < size && bytes[i] != 0) initial += char(bytes[i++]);
    ++i;
    edit.SetText(initial);
    SetCurrentDataTable(&dialog, target.table());
    RecordInitialLengths(&dialog, target.table());

    // A few hundred keys explore as well and keep every input quick.
    size = std::min<size_t>(size, 512);
    for (; i < size; ++i) {
        const uint8_t key = bytes[i];
        switch (key) {
        case 1: edit.Left(); break;
        case 2: edit.Right(); break;
        case 3: edit.Home(); break;
        case 4: edit.SendBackspace(); break;
        case 5: edit.Delete(); break;
        case 6: {
            const size_t n = i + 1 < size ? bytes[++i] : 0;
            const size_t take = std::min(n, size - i - 1);
            edit.Insert(std::string(reinterpret_cast<const char*>(bytes + i + 1), take));
            i += take;
            break;
        }
        default: edit.Insert(std::string(1, char(key))); break;
        }
    }

    // Confirmation, as OK does.
    CDataExchange dx(dialog, true);
    if (target.list) {
        std::string text;
        int64_t lines = 0;
        const bool passed = DDX_NumberList(dx, target.id, text, lines, expected);
        Check(passed != dx.m_bFailed);
        if (passed) {
            Check(text == edit.GetText() && lines >= 1);
            CheckPassedList(text, expected, target.table().Find(target.id)->nLimits);
        }
        CNumberListField field(target.id, expected);
        CheckNumberList(edit.GetText(), false, field);
        CNumberListField any(target.id, 0);
        CheckNumberList(edit.GetText(), true, any);
    } else {
        double value = -1;
        const bool passed = DDX_Number(dx, target.id, value);
        Check(passed != dx.m_bFailed);
        if (passed) Check(value >= 50 && value <= 99.99);
        CNumberField field(target.id);
        CheckRange(field, true);
        // Loading a value back into the control.
        CDataExchange load(dialog, false);
        DDX_Number(load, target.id, value);
    }
    return 0;
}
