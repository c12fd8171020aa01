// Simple Linear Regression as a desktop dialog: Compare Forms beside the
// window with Cancel, forms numbered as the comparison numbers them, names
// shown whole and a dialog that grows.
#include <atomic>
#include <chrono>
#include <thread>

#include <QDir>
#include <QListWidget>
#include <QProgressBar>
#include <QSignalSpy>
#include <QtTest>

#include "GuiTestSupport.h"
#include "RegDlgDriver.h"
#include "app/CSimpleRegDlg.h"
#include "app/KeloView.h"
#include "app/MainFrame.h"
#include "doc/KeloDoc.h"

#ifndef TARVO_SHOTS
#define TARVO_SHOTS "shots"
#endif

using namespace RegIds;

namespace {

const std::vector<std::string> kLongNames = {"Substrate_concentration_mmol_per_L",
                                             "Initial_rate_umol_per_min_per_mg", "T"};

// A comparison that runs until it is cancelled, as twelve fits of many rows
// may; it counts the runs it made and stopped.
struct SlowComparison {
    std::atomic<int> stopped{0};
    std::atomic<bool> started{false};
    Outcome<FormComparison> operator()(const CDataSet&, int, int, const NonlinearFitOptions& options)
    {
        started = true;
        const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!(options.solver.cancel && *options.solver.cancel) && std::chrono::steady_clock::now() < bound)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ++stopped;
        return {};
    }
};

} // namespace

class CSimpleRegDlgTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { UsePrivateSettings(); }

    void compareFormsRunsBesideTheWindowAndCancels()
    {
        CTestApp t;
        CKeloDoc& doc = t.NewDocument(12, 2);
        CSimpleRegDlg dlg(doc);
        SlowComparison slow;
        dlg.m_compare = [&slow](const CDataSet& d, int x, int y, const NonlinearFitOptions& o) {
            return slow(d, x, y, o);
        };
        dlg.m_nBusyDelayMs = 0;
        dlg.show();
        Choose(dlg, 0, kIdXCheck);
        Choose(dlg, 1, kIdYCheck);
        QSignalSpy finished(&dlg, &CSimpleRegDlg::comparisonFinished);
        Press(&dlg, kIdCompareForms);
        // The window thread goes on: the busy bar and Cancel appear while
        // the comparison runs, and Compare Forms waits for it.
        QTRY_VERIFY(dlg.findChild<QProgressBar*>("busy")->isVisible());
        QVERIFY(slow.started);
        QVERIFY(dlg.IsComparing());
        QVERIFY(!FindControlAs<QPushButton>(&dlg, kIdCompareForms)->isEnabled());
        auto* cancel = dlg.findChild<QPushButton*>("cancelCompare");
        QVERIFY(cancel->isVisible());
        cancel->click();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(slow.stopped.load(), 1);
        QVERIFY(!dlg.findChild<QProgressBar*>("busy")->isVisible());
        QVERIFY(FindControlAs<QPushButton>(&dlg, kIdCompareForms)->isEnabled());
        // Cancelled: nothing recorded, nothing to click away.
        QVERIFY(t.Rec().m_messages.empty());
        QCOMPARE(t.ResultsView()->GetResultsText(), std::string());
        QCOMPARE(t.Rec().m_nOffWindowThread, 0);

        // Closing the dialog while a comparison runs stops it too.
        Press(&dlg, kIdCompareForms);
        QTRY_VERIFY(slow.started && dlg.IsComparing());
        Press(&dlg, kIdCancel);
        QVERIFY(!dlg.IsComparing());
        QCOMPARE(slow.stopped.load(), 2);
    }

    void aComparisonThatEndsIsRecorded()
    {
        CTestApp t;
        CKeloDoc& doc = t.NewDocument(12, 2);
        CSimpleRegDlg dlg(doc);
        dlg.show();
        Choose(dlg, 0, kIdXCheck);
        Choose(dlg, 1, kIdYCheck);
        Press(&dlg, kIdCompareForms);
        QTRY_VERIFY_WITH_TIMEOUT(!dlg.IsComparing(), 60000);
        QVERIFY(t.ResultsView()->GetResultsText().find("FORM COMPARISON") != std::string::npos);
        QCOMPARE(t.Rec().m_nOffWindowThread, 0);
    }

    void formsAreNumberedAsTheComparisonNumbersThem()
    {
        CTestApp t;
        CSimpleRegDlg dlg(t.NewDocument(5, 2));
        dlg.show();
        auto* forms = FindControlAs<QComboBox>(&dlg, kIdFormList);
        QCOMPARE(forms->count(), 12);
        QCOMPARE(forms->itemText(0), QStringLiteral("0  y = a + bx"));
        QCOMPARE(forms->itemText(9), QStringLiteral("9  y = ax / (b + x)"));
    }

    void longNamesShowWholeAndTheDialogGrows()
    {
        CTestApp t;
        CKeloDoc& doc = t.NewDocument(5, 3);
        doc.m_data.m_names = kLongNames;
        CSimpleRegDlg dlg(doc);
        dlg.show();
        auto* list = FindControlAs<QListWidget>(&dlg, kIdVariableList);
        // Every name fits the list, which is wider than its template place.
        for (int i = 0; i < list->count(); ++i)
            QVERIFY2(list->fontMetrics().horizontalAdvance(list->item(i)->text()) <=
                         list->viewport()->width(),
                     qPrintable(list->item(i)->text()));
        QVERIFY(dlg.width() > dlg.minimumWidth());
        // The controls moved along: none overlaps the list.
        for (QWidget* w : dlg.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (w != list && w->isVisible() && w->y() < list->geometry().bottom() && w->y() > list->y())
                QVERIFY2(!w->geometry().intersects(list->geometry()), qPrintable(w->objectName()));
        // A chosen name shows from its start, and whole in its tooltip.
        Choose(dlg, 1, kIdYCheck);
        auto* yName = FindControlAs<QLineEdit>(&dlg, kIdYName);
        QCOMPARE(yName->cursorPosition(), 0);
        QCOMPARE(yName->toolTip(), QString::fromStdString(kLongNames[1]));
        // Larger still, the list takes the room.
        const int before = list->height();
        dlg.resize(dlg.width() + 100, dlg.height() + 120);
        QCOMPARE(list->height(), before + 120);
    }

    void screenshots_data() { AddScreenSizes(); }

    void screenshots()
    {
        QFETCH(QSize, screen);
        CTestApp t;
        t.Frame().resize(screen - QSize(0, 60));
        CKeloDoc& doc = t.NewDocument(12, 3);
        doc.m_data.m_names = kLongNames;
        CSimpleRegDlg dlg(doc, &t.Frame());
        dlg.show();
        Choose(dlg, 0, kIdXCheck);
        Choose(dlg, 1, kIdYCheck);
        ChooseForm(dlg, 9);
        Press(&dlg, kIdCalculate);
        QDir().mkpath(QStringLiteral(TARVO_SHOTS));
        QVERIFY(dlg.grab().save(QStringLiteral(TARVO_SHOTS "/CSimpleRegDlg-%1x%2.png")
                                    .arg(screen.width())
                                    .arg(screen.height())));
    }
};

QTEST_MAIN(CSimpleRegDlgTest)
#include "CSimpleRegDlgTest.moc"
