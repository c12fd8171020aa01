// The numeric-entry checks of dialog edit controls. Each dialog that takes
// typed numbers declares a CDataTable of its numeric controls and limits;
// every keystroke is checked at once (a wrong character is removed again
// with a beep) and the data exchange checks the complete text on OK.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "data/EditControl.h"
#include "data/TokenScanner.h"

// One row of the limits table.
struct DataLimitRow {
    int16_t nPlaces;     // decimal places allowed; -1 means integers only
    double dMin;
    double dMax;
    const char* format;  // how the limits are printed in messages
};

inline constexpr uint16_t kLimitsConfidence = 0;
inline constexpr uint16_t kLimitsValues = 1;
inline constexpr uint16_t kLimitsDataValues = 2;
inline constexpr size_t kDataLimitRows = 3;

// The program-wide limits: confidence levels in percent, values typed for a
// prediction, and the values of a data set, which are any number the data
// files hold (a whole number of at most kMaxTokenLength characters, finite
// as a double).
extern const DataLimitRow DataLimits[kDataLimitRows];

struct DataTableEntry {
    uint16_t nId;
    uint16_t nLimits;    // row of DataLimits
    // While typing, the control's last text length; after a range check, 1
    // if the value passed and 0 if not.
    int64_t nState;
    uint16_t bRequired;  // 1: an empty control is an error
};

class CDataTable {
public:
    template <size_t N>
    explicit CDataTable(DataTableEntry (&entries)[N]) : m_pEntries(entries), m_nEntries(N) {}

    DataTableEntry* Find(uint16_t id);
    DataTableEntry* Entries() { return m_pEntries; }
    size_t Count() const { return m_nEntries; }

private:
    DataTableEntry* m_pEntries;
    size_t m_nEntries;
};

// The tables of the dialogs that take typed numbers; entry states persist
// between uses of a dialog.
CDataTable& EditDataTable();
CDataTable& PointEstimateTable();
CDataTable& ReportSelectTable();
CDataTable& ScatterOptionsTable();

// Control ids the tables register.
inline constexpr uint16_t kIdEditDataValues = 101;
inline constexpr uint16_t kIdPointEstConfidence = 1101;
inline constexpr uint16_t kIdPointEstValues = 1093;
inline constexpr uint16_t kIdReportSelectConfidence = 1089;
inline constexpr uint16_t kIdScatterBandLevel = 127;

// Makes `dialog` and `table` current for every later check and forgets the
// line last tested. Done by each such dialog's constructor.
void SetCurrentDataTable(IEditDialog* dialog, CDataTable& table);
// Forgets `dialog`, so no check reaches a dialog that is gone; if it was
// current, the dialog current before it (and still open) is current again.
// Done by each such dialog's destructor.
void ReleaseCurrentDataTable(IEditDialog* dialog);
// Every entry's state := its control's current text length. Done at the end
// of each such dialog's initialization.
void RecordInitialLengths(IEditDialog* dialog, CDataTable& table);

// One control of the current dialog, read for one check. Constructing a
// field for a control that is not in the current table, or with no current
// table, is a programming error: its message is shown and the program ends.
class CDataField {
public:
    explicit CDataField(uint16_t id);
    virtual ~CDataField() = default;

    // At most the first 80 characters of a single-line control's text; the
    // caret's line of a multi-line one whole.
    static constexpr size_t kMaxText = 80;

    uint16_t m_nId;
    IEditControl* m_pControl;
    DataTableEntry* m_pEntry;
    uint16_t m_nLimits;
    std::string m_strText;
    bool m_bMultiLine;
    int m_nLineCount = 1;
    int m_nCaretLine = 0;
    size_t m_nCaretColumn = 0;
};

class CNumberField : public CDataField {
public:
    explicit CNumberField(uint16_t id);

    const DataLimitRow& Limits() const { return DataLimits[m_nLimits]; }
    // Makes `text` the field's text and its number.
    void SetText(const std::string& text);

    double m_dNumber = 0;
    bool m_bAllowExponent = false;
    bool m_bList = false;
};

class CNumberListField : public CNumberField {
public:
    CNumberListField(uint16_t id, int64_t nExpected);

    int64_t m_nExpected;    // numbers per line, 0 = any
    int64_t m_nLines = 0;   // set by a full check that passes
};

// The number a typed text stands for: the standard decimal conversion of
// its longest valid prefix, as the data files are read.
inline double ConvertNumber(const std::string& text) { return ConvertToken(text); }

// Keystroke check of one number; 1 if acceptable. A refused character is
// removed again with a beep.
int CheckAsTyped(CNumberField& field);
// Keystroke check of the number being typed: the token at the caret (or
// ending there); the line's other numbers are checked on confirmation.
// 1 if acceptable.
int CheckCaretLineAsTyped(CNumberListField& field);
// 1 if the number is within its limits (or the field is empty and not
// required); with `bReport`, a failure shows why.
int CheckRange(CNumberField& field, bool bReport);
// 1 if every line of `text` is acceptable; sets the field's line count.
int CheckNumberList(const std::string& text, bool bReport, CNumberListField& field);

// Data exchange between a dialog's members and its controls.
class CDataExchange {
public:
    CDataExchange(IEditDialog& dialog, bool bSaveAndValidate)
        : m_pDialog(&dialog), m_bSaveAndValidate(bSaveAndValidate) {}

    // Marks the exchange failed; the dialog stays open with the focus on
    // control `id`.
    void Fail(uint16_t id)
    {
        m_bFailed = true;
        m_nFailedId = id;
    }

    IEditDialog* m_pDialog;
    bool m_bSaveAndValidate;
    bool m_bFailed = false;
    uint16_t m_nFailedId = 0;
};

// Both return false when the exchange failed (saving only).
bool DDX_Number(CDataExchange& dx, uint16_t id, double& value);
bool DDX_NumberList(CDataExchange& dx, uint16_t id, std::string& text, int64_t& nLines,
                    int64_t nExpected);
