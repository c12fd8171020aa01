#include "app/CEditDataDlg.h"

// Screenshots go to the build folder; the build names it.
#ifndef TARVO_SHOTS
#define TARVO_SHOTS "shots"
#endif

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "app/QtEditControl.h"
#include "platform/RecordingServices.h"
#include "platform/Strings.h"

class CEditDataDlgTest : public QObject {
    Q_OBJECT
private slots:
    void typedDataIsCheckedAndTaken();
    void refusedKeystrokesAreTakenBack();
    void okRefusesIncompleteData_data();
    void okRefusesIncompleteData();
    void pasteIsOfferedForClipboardTextsOf15To29500Characters_data();
    void pasteIsOfferedForClipboardTextsOf15To29500Characters();
    void pasteInsertsTheClipboardText();
    void loadedTextIsShownUnchangedAndNotMarkedChanged();
    void fullBoxCutsTheInsertAndSaysSo();
    void screenshot();
};

namespace {

void TypeValues(CEditDataDlg& dlg, const QString& lines)
{
    const QStringList parts = lines.split(QLatin1Char('\n'));
    for (int i = 0; i < parts.size(); ++i) {
        if (i > 0)
            QTest::keyClick(dlg.ValuesBox(), Qt::Key_Return);
        QTest::keyClicks(dlg.ValuesBox(), parts[i]);
    }
}

} // namespace

void CEditDataDlgTest::typedDataIsCheckedAndTaken()
{
    CRecordingServices rec;
    CScopedServices scope(rec);
    CEditDataDlg dlg;
    dlg.OnInitDialog();
    dlg.show();
    QTest::keyClicks(dlg.NamesEdit(), QStringLiteral("X Y"));
    QCOMPARE(dlg.ColsEdit()->text(), QStringLiteral("2"));
    TypeValues(dlg, QStringLiteral("1 2\n3 4\n5 6"));
    QCOMPARE(dlg.RowsEdit()->text(), QStringLiteral("3"));
    QVERIFY(dlg.m_bChanged);
    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(rec.m_messages.empty());
    QCOMPARE(dlg.m_strNames, std::string("X Y"));
    QCOMPARE(dlg.m_strValues, std::string("1 2\r\n3 4\r\n5 6"));
    QCOMPARE(int(dlg.m_nRowsShown), 3);
    QCOMPARE(int(dlg.m_nColsShown), 2);
}

void CEditDataDlgTest::refusedKeystrokesAreTakenBack()
{
    CRecordingServices rec;
    CScopedServices scope(rec);
    CEditDataDlg dlg;
    dlg.OnInitDialog();
    dlg.show();
    TypeValues(dlg, QStringLiteral("1.2345678 0e5\n12345678901234567"));
    QCOMPARE(dlg.ValuesControl().GetText(), std::string("1.234567 05\r\n1234567890123456"));
    QCOMPARE(rec.m_nBeeps, 3);
    QCOMPARE(rec.MessageIds(), std::vector<int>{IDS_TOO_MANY_CHARACTERS});
}

void CEditDataDlgTest::okRefusesIncompleteData_data()
{
    QTest::addColumn<QString>("names");
    QTest::addColumn<QString>("values");
    QTest::addColumn<int>("message");
    QTest::addColumn<QString>("text");
    QTest::newRow("no names") << "" << "1 2\n3 4" << int(IDS_ENTER_COLUMN_NAMES)
                              << "Please enter column names for data!";
    QTest::newRow("one line") << "X Y" << "1 2" << int(IDS_NOT_ENOUGH_DATA)
                              << "Not enough data for calculation or graphing!";
    QTest::newRow("three numbers") << "X Y" << "1 2\n3 4 5" << int(IDS_CHECK_MISSING_NUMBER)
                                   << "Check for missing or extra number on line 2 !";
    QTest::newRow("no values") << "X Y" << "" << int(IDS_PLEASE_ENTER_DATA)
                               << "Please enter data...";
}

void CEditDataDlgTest::okRefusesIncompleteData()
{
    QFETCH(QString, names);
    QFETCH(QString, values);
    QFETCH(int, message);
    QFETCH(QString, text);
    CRecordingServices rec;
    CScopedServices scope(rec);
    CEditDataDlg dlg;
    dlg.OnInitDialog();
    dlg.show();
    QTest::keyClicks(dlg.NamesEdit(), names);
    TypeValues(dlg, values);
    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    QVERIFY(dlg.isVisible());
    QCOMPARE(rec.MessageIds(), std::vector<int>{message});
    QCOMPARE(QString::fromStdString(rec.m_messages[0].text), text);
}

void CEditDataDlgTest::pasteIsOfferedForClipboardTextsOf15To29500Characters_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("none") << -1 << false;
    QTest::newRow("14") << 14 << false;
    QTest::newRow("15") << 15 << true;
    QTest::newRow("29500") << 29500 << true;
    QTest::newRow("29501") << 29501 << false;
}

void CEditDataDlgTest::pasteIsOfferedForClipboardTextsOf15To29500Characters()
{
    QFETCH(int, length);
    QFETCH(bool, enabled);
    CRecordingServices rec;
    if (length >= 0)
        rec.m_clipboard = std::string(size_t(length), '1');
    CScopedServices scope(rec);
    CEditDataDlg dlg;
    dlg.OnInitDialog();
    QCOMPARE(dlg.PasteButton()->isEnabled(), enabled);
}

void CEditDataDlgTest::pasteInsertsTheClipboardText()
{
    CRecordingServices rec;
    rec.m_clipboard = "1 2\r\n3 4\r\n5 6\r\n";
    CScopedServices scope(rec);
    CEditDataDlg dlg;
    dlg.OnInitDialog();
    dlg.show();
    QTest::mouseClick(dlg.PasteButton(), Qt::LeftButton);
    QCOMPARE(dlg.ValuesControl().GetText(), *rec.m_clipboard);
    QVERIFY(dlg.m_bChanged);
}

void CEditDataDlgTest::loadedTextIsShownUnchangedAndNotMarkedChanged()
{
    CRecordingServices rec;
    CScopedServices scope(rec);
    CEditDataDlg dlg;
    dlg.m_strNames = "A\tB";
    dlg.m_strValues = "1\t2\r\n3\t4\r\n";
    dlg.m_nColsShown = 2;
    dlg.m_nRowsShown = 2;
    dlg.OnInitDialog();
    QCOMPARE(dlg.NamesEdit()->text(), QStringLiteral("A\tB"));
    QCOMPARE(dlg.ValuesControl().GetText(), dlg.m_strValues);
    QCOMPARE(dlg.RowsEdit()->text(), QStringLiteral("2"));
    QVERIFY(!dlg.m_bChanged);
    QVERIFY(rec.m_messages.empty());
}

void CEditDataDlgTest::fullBoxCutsTheInsertAndSaysSo()
{
    CRecordingServices rec;
    CScopedServices scope(rec);
    CEditDataDlg dlg;
    dlg.OnInitDialog();
    std::string big;
    while (big.size() < size_t(CEditDataDlg::kMaxValues) - 4)
        big += "12 34\r\n";
    dlg.ValuesControl().SetText(big.substr(0, size_t(CEditDataDlg::kMaxValues) - 4));
    dlg.ValuesControl().InsertText("5 6 7 8");
    QCOMPARE(dlg.ValuesControl().TextLength(), int(CEditDataDlg::kMaxValues));
    QCOMPARE(rec.MessageIds(), std::vector<int>{IDS_EDIT_FULL});
    QCOMPARE(rec.m_messages[0].icon, MsgIcon::Stop);
}

void CEditDataDlgTest::screenshot()
{
    CRecordingServices rec;
    CScopedServices scope(rec);
    CEditDataDlg dlg;
    dlg.m_strNames = "X1 X2 Y";
    dlg.m_strValues = "1 2 3\r\n4 5 6\r\n7 8 9.5";
    dlg.m_nColsShown = 3;
    dlg.m_nRowsShown = 3;
    dlg.OnInitDialog();
    dlg.show();
    QDir().mkpath(QStringLiteral(TARVO_SHOTS));
    QVERIFY(dlg.grab().save(QStringLiteral(TARVO_SHOTS "/CEditDataDlg.png")));
}

QTEST_MAIN(CEditDataDlgTest)
#include "CEditDataDlgTest.moc"
