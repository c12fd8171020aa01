// Return in every dialog: it presses the focused button, and the dialog's
// natural default (Calculate, Plot, OK, Record) from anywhere else; the
// figures a dialog shows can be selected but not typed over.
#include <functional>
#include <memory>

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "GuiTestSupport.h"
#include "RegTestData.h"
#include "app/AboutDlg.h"
#include "app/CDescStatsDlg.h"
#include "app/CEditDataDlg.h"
#include "app/CGraphSelectDlg.h"
#include "app/CHistogramDlg.h"
#include "app/CPointEstDlg.h"
#include "app/CReportSelectDlg.h"
#include "app/CScatterOptionsDlg.h"
#include "app/CSimpleRegDlg.h"
#include "app/RegDlgLayout.h"
#include "app/RegressionControlIds.h"
#include "doc/KeloDoc.h"

namespace {

using DialogFactory = std::function<std::unique_ptr<QDialog>(CKeloDoc&)>;

// One dialog under test. The two button names are Qt object names, looked up with findChild; a
// null closeButton means the dialog has no second button to try.
struct DialogCase {
    const char* name;
    DialogFactory make;
    const char* defaultButton;
    const char* closeButton;
};

// The dialog is handed a reference to the document, so callers declare the document first and it
// outlives the dialog.
template <class Dialog>
DialogFactory WithDoc()
{
    return [](CKeloDoc& doc) { return std::make_unique<Dialog>(doc); };
}
// Takes the document and ignores it, so that both kinds of dialog fit the same factory type.
template <class Dialog>
DialogFactory WithoutDoc()
{
    return [](CKeloDoc&) { return std::make_unique<Dialog>(); };
}

// The position in this table matters: theEchoFieldsAreOutOfTheTabChain picks dialogs by index (0,
// 2, 4 and 5). Add new rows at the end, or adjust those numbers.
const DialogCase kDialogs[] = {
    {"Simple Linear Regression", WithDoc<CSimpleRegDlg>(), "calculate", "close"},
    {"Point Estimate", WithDoc<CPointEstDlg>(), "calculate", "cancel"},
    {"Descriptive Statistics", WithDoc<CDescStatsDlg>(), "ok", "cancel"},
    {"Edit Data", WithoutDoc<CEditDataDlg>(), "ok", "cancel"},
    {"Graph Variable Selection", WithoutDoc<CGraphSelectDlg>(), "plot", "cancel"},
    {"Histogram", WithDoc<CHistogramDlg>(), "plot", "cancel"},
    {"Scatter Graph Options", WithoutDoc<CScatterOptionsDlg>(), "ok", "cancel"},
    {"Select Reports to Record", WithoutDoc<CReportSelectDlg>(), "record", "cancel"},
    {"About", WithoutDoc<CAboutDlg>(), "okButton", nullptr},
};

} // namespace

class DialogKeysTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { UsePrivateSettings(); }

    void returnPressesTheFocusedButton_data()
    {
        QTest::addColumn<int>("index");
        // A row carries just the index, which spares declaring DialogCase as a meta type for
        // QFETCH.
        for (int i = 0; i < int(std::size(kDialogs)); ++i)
            QTest::newRow(kDialogs[i].name) << i;
    }

    void returnPressesTheFocusedButton()
    {
        QFETCH(int, index);
        const DialogCase& c = kDialogs[index];
        CTestApp t;
        auto doc = MakeLineDoc();
        std::unique_ptr<QDialog> dialog = c.make(*doc);

        const QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
        QVERIFY(!buttons.isEmpty());
        for (QPushButton* button : buttons) {
            // What QPushButton asks before it takes Return as a click.
            QVERIFY2(button->autoDefault() || button->isDefault(), qPrintable(button->objectName()));
        }
        auto* fallback = dialog->findChild<QPushButton*>(QString::fromLatin1(c.defaultButton));
        QVERIFY(fallback);
        // Checked before the dialog is shown or a button gets the focus, because in a QDialog a
        // focused auto-default button takes over the default mark.
        QVERIFY(fallback->isDefault());
        for (QPushButton* button : buttons)
            if (button != fallback) QVERIFY2(!button->isDefault(), qPrintable(button->objectName()));

        if (!c.closeButton) return;
        auto* close = dialog->findChild<QPushButton*>(QString::fromLatin1(c.closeButton));
        QVERIFY(close);
        QSignalSpy clicked(close, &QPushButton::clicked);
        // QTest sends the key straight to the widget it is given, so the dialog need not be shown.
        // Return on the close button must press that button and not the default one, hence
        // Rejected.
        QTest::keyClick(close, Qt::Key_Return);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
    }

    // The fields that echo a chosen variable are passed by Tab, so that it
    // runs from the list to the boxes and on.
    void theEchoFieldsAreOutOfTheTabChain()
    {
        CTestApp t;
        auto doc = MakeLineDoc();
        // The first number is an index into kDialogs, for example 4 for Graph Variable Selection.
        const struct { int dialog; const char* field; } kEchoes[] = {
            {0, "xName"}, {0, "yName"}, {2, "variable"}, {4, "xName1"}, {4, "yName1"}, {5, "xName"},
        };
        for (const auto& e : kEchoes) {
            std::unique_ptr<QDialog> dialog = kDialogs[e.dialog].make(*doc);
            auto* field = dialog->findChild<QLineEdit*>(QString::fromLatin1(e.field));
            QVERIFY2(field, e.field);
            QVERIFY(field->isReadOnly());
            // A read-only QLineEdit still takes Tab by default, so the policy has to be set apart
            // from the read-only flag. Testing the Tab bit alone allows focus by click, which
            // selecting the text with the mouse needs.
            QVERIFY2(!(field->focusPolicy() & Qt::TabFocus), e.field);
        }
    }

    void returnElsewhereCalculatesInTheRegressionDialogs()
    {
        CTestApp t;
        auto doc = MakeLineDoc();
        CSimpleRegDlg dialog(*doc);
        // QDialog answers a Return that its focused child leaves unhandled by clicking the default
        // button, but only if that button is visible. The dialog must be on screen for this test,
        // unlike the one that sends Return to a button directly.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* calculate = FindControlAs<QPushButton>(&dialog, RegIds::kIdCalculate);
        QSignalSpy clicked(calculate, &QPushButton::clicked);
        QWidget* list = FindControl(&dialog, RegIds::kIdVariableList);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(clicked.count(), 1);
    }

    void theFiguresOfSimpleRegressionAreReadOnlyAndSelectable()
    {
        CTestApp t;
        auto doc = MakeLineDoc();
        CSimpleRegDlg dialog(*doc);
        // Read-only stops the keys but not setText: the field holds 0.6, the typed 12 is ignored,
        // and selectAll still selects the whole text, ready for copying.
        for (int id : {RegIds::kIdStdError, RegIds::kIdRSquare}) {
            auto* field = FindControlAs<QLineEdit>(&dialog, id);
            QVERIFY(field);
            field->setText(QStringLiteral("0.6"));
            QTest::keyClicks(field, "12");
            QCOMPARE(field->text(), QStringLiteral("0.6"));
            QVERIFY(field->isReadOnly());
            field->selectAll();
            QCOMPARE(field->selectedText(), QStringLiteral("0.6"));
        }
    }
};

QTEST_MAIN(DialogKeysTest)
#include "DialogKeysTest.moc"
