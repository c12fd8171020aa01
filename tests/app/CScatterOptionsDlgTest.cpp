/*
 * Checks the scatter options dialog by two routes. Some tests build the dialog themselves, set its
 * public members, let OnInitDialog carry them into the controls, then click OK and read the
 * members back. The others call OnScatterOptions on a test document while a CScopedModalDriver
 * acts as the user, which covers the way from document to dialog and back, and what outlives the
 * data set and the session. Members have to be set before OnInitDialog, and UsePrivateSettings has
 * to come before the CTestApp that uses the settings.
 */
#include "app/CScatterOptionsDlg.h"

// Screenshots go to the build folder; the build names it.
#ifndef TARVO_SHOTS
#define TARVO_SHOTS "shots"
#endif

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "GuiTestSupport.h"
#include "app/MainFrame.h"
#include "app/ModalDialog.h"
#include "doc/KeloDoc.h"
#include "platform/RecordingServices.h"
#include "platform/Strings.h"

class CScatterOptionsDlgTest : public QObject {
    Q_OBJECT
private slots:
    void listsHoldTwoToTenAndShowTheCurrentOptions();
    void separatorFollowsATypedTitle_data();
    void separatorFollowsATypedTitle();
    void bandLevelIsCheckedAsTypedAndOnOk_data();
    void bandLevelIsCheckedAsTypedAndOnOk();
    void bandSigmaIsCheckedOnOk_data();
    void bandSigmaIsCheckedOnOk();
    void bandLevelReopensAsTyped_data();
    void bandLevelReopensAsTyped();
    void screenshot();
    void optionsGoBackIntoTheDocument();
    void optionsAreKeptBetweenSessions();
};

namespace {

// The dialog shown on options of its own, as the document's would be.
void ShowOptions(CScatterOptionsDlg& dlg)
{
    // The increment lists begin at 2, so index 3 is the item "5" and index 2 the item "4".
    dlg.m_nXIncIndex = 3;
    dlg.m_nYIncIndex = 2;
    dlg.m_nPointSizeIndex = 1;
    // No modal loop runs here, so OnInitDialog is called by hand. It comes after the members are
    // set, because it fills the controls from them.
    dlg.OnInitDialog();
    dlg.show();
}

} // namespace

void CScatterOptionsDlgTest::listsHoldTwoToTenAndShowTheCurrentOptions()
{
    CScatterOptionsDlg dlg;
    // An index is the number of increments less 2: 5 - 2 = 3 selects "5".
    dlg.m_nXIncIndex = 5 - 2;
    dlg.m_nYIncIndex = 4 - 2;
    dlg.m_nPointSizeIndex = 1;
    dlg.m_bGrid = false;
    dlg.OnInitDialog();
    for (QComboBox* list : {dlg.XIncrementsList(), dlg.YIncrementsList()}) {
        // 2 to 10 makes nine items, the last of them at index 8.
        QCOMPARE(list->count(), 9);
        QCOMPARE(list->itemText(0), QStringLiteral("2"));
        QCOMPARE(list->itemText(8), QStringLiteral("10"));
    }
    QCOMPARE(dlg.XIncrementsList()->currentText(), QStringLiteral("5"));
    QCOMPARE(dlg.YIncrementsList()->currentText(), QStringLiteral("4"));
    QCOMPARE(dlg.PointSizeList()->currentText(), QStringLiteral("Large"));
    QVERIFY(!dlg.GridBox()->isChecked());

    dlg.show();
    // Only the X list and the grid box are changed, so OK must also bring the untouched Y index 2
    // and point size 1 back as they were.
    dlg.XIncrementsList()->setCurrentIndex(8);
    dlg.GridBox()->click();
    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    QCOMPARE(dlg.m_nXIncIndex, 8);
    QCOMPARE(dlg.m_nYIncIndex, 2);
    QCOMPARE(dlg.m_nPointSizeIndex, 1);
    QVERIFY(dlg.m_bGrid);
}

// `before` is the title the dialog opens with and `after` the one OK leaves in the member. An
// empty `typed` means the field is not touched at all.
void CScatterOptionsDlgTest::separatorFollowsATypedTitle_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    QTest::newRow("new title") << "" << "Growth" << "Growth - ";
    // An empty title gets no separator, or the graph would be titled " - ".
    QTest::newRow("left empty") << "" << "" << "";
    QTest::newRow("edited title") << "Growth - " << "Rate" << "Rate - ";
    // A separator that was typed along is not doubled.
    QTest::newRow("edited with its separator") << "Growth - " << "Rate - " << "Rate - ";
    // Only an edited title gains the separator; one that is merely confirmed stays as it was
    // stored.
    QTest::newRow("stored without a separator") << "Growth" << "" << "Growth";
    QTest::newRow("kept title") << "Growth - " << "" << "Growth - ";
    // Typing stops at 30 characters; the separator may take a title past
    // them, and such a title is shown and kept whole.
    const QString full(CScatterOptionsDlg::kMaxTitle, QLatin1Char('T'));
    // 31 keys are sent: the final U is dropped at 30, and the three characters of the separator
    // bring the result to 33.
    QTest::newRow("typed past the limit") << "" << full + "U" << full + " - ";
    // These 33 characters are over the typing limit, so the limit must not cut a title that comes
    // from the member.
    QTest::newRow("full title kept") << full + " - " << "" << full + " - ";
}

void CScatterOptionsDlgTest::separatorFollowsATypedTitle()
{
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    CScatterOptionsDlg dlg;
    dlg.m_strTitle = before.toStdString();
    dlg.OnInitDialog();
    dlg.show();
    if (!typed.isEmpty()) {
        dlg.TitleEdit()->clear();
        // Keys are sent one by one so that the field's limit on typing applies, as it would for a
        // user.
        QTest::keyClicks(dlg.TitleEdit(), typed);
    }
    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(QString::fromStdString(dlg.m_strTitle), after);
}

// `kept` is the field's text once typing is over, `level` the member after OK, and a `message` of
// 0 means that none is shown.
void CScatterOptionsDlgTest::bandLevelIsCheckedAsTypedAndOnOk_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("level");
    QTest::addColumn<int>("message");
    QTest::newRow("90") << "90" << "90" << true << 90.0 << 0;
    QTest::newRow("two decimals") << "99.99" << "99.99" << true << 99.99 << 0;
    // The third decimal is refused as it is typed, as in Select Reports.
    QTest::newRow("three decimals") << "50.125" << "50.12" << true << 50.12 << 0;
    // 45 can be typed and is refused only by OK. The member then still holds the 95 it started
    // with.
    QTest::newRow("below 50") << "45" << "45" << false << 95.0 << int(IDS_MINIMUM_VALUE_IS);
    QTest::newRow("empty") << "" << "" << false << 95.0 << int(IDS_PLEASE_ENTER_DATA);
}

void CScatterOptionsDlgTest::bandLevelIsCheckedAsTypedAndOnOk()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(bool, accepted);
    QFETCH(double, level);
    QFETCH(int, message);
    // Messages are recorded instead of shown. `services` is declared before `scope` so that it
    // outlives the scope that refers to it.
    CRecordingServices services;
    CScopedServices scope(services);
    CScatterOptionsDlg dlg;
    ShowOptions(dlg);
    // ShowOptions sets no band level, so 95 is the dialog's own default, and the refused rows
    // expect to find it again.
    QCOMPARE(dlg.BandLevelEdit()->text(), QStringLiteral("95"));
    dlg.BandLevelEdit()->clear();
    dlg.BandLevelEdit()->setFocus();
    QTest::keyClicks(dlg.BandLevelEdit(), typed);
    QCOMPARE(dlg.BandLevelEdit()->text(), kept);
    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    // result() equals Rejected on a dialog that was never closed, too, so the visibility check
    // that follows is what shows that a refused OK leaves the dialog open.
    QCOMPARE(dlg.result() == int(QDialog::Accepted), accepted);
    QCOMPARE(dlg.isVisible(), !accepted);
    QCOMPARE(dlg.m_dBandLevel, level);
    QCOMPARE(services.MessageIds(), message ? std::vector<int>{message} : std::vector<int>{});
}

// `sigma` is the member after OK; a refused text leaves it at 0.0.
void CScatterOptionsDlgTest::bandSigmaIsCheckedOnOk_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("sigma");
    // An empty field is accepted and stored as 0, while a typed 0 is refused below, so a stored 0
    // stands for no sigma.
    QTest::newRow("none") << "" << true << 0.0;
    QTest::newRow("1.5") << "1.5" << true << 1.5;
    QTest::newRow("exponent") << "2e-3" << true << 0.002;
    QTest::newRow("zero") << "0" << false << 0.0;
    QTest::newRow("negative") << "-1" << false << 0.0;
    QTest::newRow("not a number") << "abc" << false << 0.0;
    // 1e999 is beyond the largest double, about 1.8e308, and must be refused rather than stored as
    // infinity.
    QTest::newRow("overflow") << "1e999" << false << 0.0;
}

// A weighted fit's prediction band is for new points of the sigma typed.
void CScatterOptionsDlgTest::bandSigmaIsCheckedOnOk()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(double, sigma);
    CRecordingServices services;
    CScopedServices scope(services);
    CScatterOptionsDlg dlg;
    ShowOptions(dlg);
    // A sigma of 0 shows as an empty field, not as "0".
    QVERIFY(dlg.BandSigmaEdit()->text().isEmpty());
    QTest::keyClicks(dlg.BandSigmaEdit(), typed);
    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    QCOMPARE(dlg.result() == int(QDialog::Accepted), accepted);
    QCOMPARE(dlg.isVisible(), !accepted);
    QCOMPARE(dlg.m_dBandSigma, sigma);
    QCOMPARE(services.MessageIds(),
             accepted ? std::vector<int>{} : std::vector<int>{int(IDS_WEIGHTS_POINT_SIGMA)});
}

// Levels with decimals that a coarser format would lose: with one decimal, 99.99 would reopen as
// 100.0.
void CScatterOptionsDlgTest::bandLevelReopensAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("level");
    QTest::newRow("97.5") << "97.5" << 97.5;
    QTest::newRow("99.5") << "99.5" << 99.5;
    QTest::newRow("99.99") << "99.99" << 99.99;
}

void CScatterOptionsDlgTest::bandLevelReopensAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(double, level);
    UsePrivateSettings();
    CTestApp t;
    CKeloDoc& doc = t.NewDocument(5, 2);
    // Typed and confirmed once, then reopened and confirmed unchanged: the
    // bands are drawn at the level typed, both times.
    for (int run = 0; run < 2; ++run) {
        QString shown;
        // OnScatterOptions hands its dialog to this function and takes the returned value as the
        // dialog's result. The text is only stored here and compared outside, since QCOMPARE
        // returns without a value and cannot stand in a function that returns int.
        CScopedModalDriver scope([&](QDialog& dialog) {
            auto& dlg = dynamic_cast<CScatterOptionsDlg&>(dialog);
            dlg.show();
            shown = dlg.BandLevelEdit()->text();
            if (run == 0) {
                dlg.BandLevelEdit()->clear();
                QTest::keyClicks(dlg.BandLevelEdit(), typed);
            }
            QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
            return dlg.result();
        });
        OnScatterOptions(doc, t.Frame());
        // In the first run `shown` is the level the document started with, so only the second run
        // can be compared with the typed text.
        if (run == 1)
            QCOMPARE(shown, typed);
        QCOMPARE(doc.m_graph.m_graphTemplate.dBandLevel, level);
    }
    QVERIFY(t.Rec().m_messages.empty());
}

void CScatterOptionsDlgTest::screenshot()
{
    CScatterOptionsDlg dlg;
    dlg.m_strTitle = "Growth - ";
    dlg.m_nXIncIndex = 3;
    dlg.m_nYIncIndex = 2;
    dlg.m_nPointSizeIndex = 0;
    dlg.OnInitDialog();
    dlg.show();
    // Saving an image does not create folders, so the folder is made first; mkpath also succeeds
    // when it exists already.
    QDir().mkpath(QStringLiteral(TARVO_SHOTS));
    QVERIFY(dlg.grab().save(QStringLiteral(TARVO_SHOTS "/CScatterOptionsDlg.png")));
}

void CScatterOptionsDlgTest::optionsGoBackIntoTheDocument()
{
    UsePrivateSettings();
    CTestApp t;
    CKeloDoc& doc = t.NewDocument(5, 2);
    GraphDesc& options = doc.m_graph.m_graphTemplate;
    options.nXIncrements = 5;
    options.nYIncrements = 4;
    options.nPointSize = 0;
    options.bGrid = 0;
    {
        // A wrong start returns Rejected before anything is typed, and the title check after the
        // block then fails. The block also ends this driver before the next one is set up.
        CScopedModalDriver scope([](QDialog& dialog) {
            auto& dlg = dynamic_cast<CScatterOptionsDlg&>(dialog);
            dlg.show();
            // The template's 5 and 4 show as the items "5" and "4".
            if (dlg.XIncrementsList()->currentText() != QStringLiteral("5") ||
                dlg.YIncrementsList()->currentText() != QStringLiteral("4"))
                return int(QDialog::Rejected);
            QTest::keyClicks(dlg.TitleEdit(), QStringLiteral("Yield"));
            dlg.YIncrementsList()->setCurrentIndex(8);
            dlg.PointSizeList()->setCurrentIndex(1);
            // bGrid was set to 0 above, so one click turns the grid on.
            dlg.GridBox()->click();
            dlg.BandLevelEdit()->clear();
            QTest::keyClicks(dlg.BandLevelEdit(), QStringLiteral("80"));
            QTest::keyClicks(dlg.BandSigmaEdit(), QStringLiteral("1.5"));
            QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
            return dlg.result();
        });
        OnScatterOptions(doc, t.Frame());
    }
    QCOMPARE(doc.m_graph.m_strGraphTitle, std::string("Yield - "));
    // The X list was not touched: its index 3 has to come back as the count 5, just as index 8 of
    // the Y list comes back as 10.
    QCOMPARE(int(options.nXIncrements), 5);
    QCOMPARE(int(options.nYIncrements), 10);
    QCOMPARE(int(options.nPointSize), 1);
    QCOMPARE(int(options.bGrid), 1);
    QCOMPARE(options.dBandLevel, 80.0);
    QCOMPARE(options.dBandSigma, 1.5);
    {
        // Shown again as it was typed.
        QString shown;
        // This dialog is only read and then rejected, so the document keeps its options.
        CScopedModalDriver scope([&](QDialog& dialog) {
            auto& dlg = dynamic_cast<CScatterOptionsDlg&>(dialog);
            shown = dlg.BandSigmaEdit()->text();
            return int(QDialog::Rejected);
        });
        OnScatterOptions(doc, t.Frame());
        QCOMPARE(shown, QStringLiteral("1.5"));
    }

    // A data set read again, and the next session, start from them (the
    // title belongs to the data set).
    doc.DeleteContents();
    QCOMPARE(int(doc.m_graph.m_graphTemplate.nYIncrements), 10);
    QCOMPARE(doc.m_graph.m_graphTemplate.dBandLevel, 80.0);
    QVERIFY(doc.m_graph.m_strGraphTitle.empty());
    // The sigma of new points belongs to the data set too.
    QCOMPARE(doc.m_graph.m_graphTemplate.dBandSigma, 0.0);
}

// The first CTestApp and its document are gone at the end of the inner block, so the second can
// get the options only from the settings, which are made private once for both.
void CScatterOptionsDlgTest::optionsAreKeptBetweenSessions()
{
    UsePrivateSettings();
    {
        CTestApp t;
        CKeloDoc& doc = t.NewDocument(5, 2);
        CScopedModalDriver scope([](QDialog& dialog) {
            auto& dlg = dynamic_cast<CScatterOptionsDlg&>(dialog);
            dlg.show();
            dlg.XIncrementsList()->setCurrentIndex(0);
            // The grid is on by default, so this click turns it off and bGrid is expected to be 0.
            dlg.GridBox()->click();
            dlg.BandLevelEdit()->clear();
            QTest::keyClicks(dlg.BandLevelEdit(), QStringLiteral("97.5"));
            QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
            return dlg.result();
        });
        OnScatterOptions(doc, t.Frame());
    }
    CTestApp t;
    // The reference points into a document of `t`, which stays alive to the end of the test.
    const GraphDesc& options = t.NewDocument(5, 2).m_graph.m_graphTemplate;
    QCOMPARE(int(options.nXIncrements), 2);
    QCOMPARE(int(options.bGrid), 0);
    QCOMPARE(options.dBandLevel, 97.5);
}

QTEST_MAIN(CScatterOptionsDlgTest)
#include "CScatterOptionsDlgTest.moc"
