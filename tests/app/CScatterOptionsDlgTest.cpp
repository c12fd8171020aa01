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

class CScatterOptionsDlgTest : public QObject {
    Q_OBJECT
private slots:
    void listsHoldTwoToTenAndShowTheCurrentOptions();
    void separatorFollowsATypedTitle_data();
    void separatorFollowsATypedTitle();
    void screenshot();
    void optionsGoBackIntoTheDocument();
};

void CScatterOptionsDlgTest::listsHoldTwoToTenAndShowTheCurrentOptions()
{
    CScatterOptionsDlg dlg;
    dlg.m_nXIncIndex = 5 - 2;
    dlg.m_nYIncIndex = 4 - 2;
    dlg.m_nPointSizeIndex = 1;
    dlg.m_bGrid = false;
    dlg.OnInitDialog();
    for (QComboBox* list : {dlg.XIncrementsList(), dlg.YIncrementsList()}) {
        QCOMPARE(list->count(), 9);
        QCOMPARE(list->itemText(0), QStringLiteral("2"));
        QCOMPARE(list->itemText(8), QStringLiteral("10"));
    }
    QCOMPARE(dlg.XIncrementsList()->currentText(), QStringLiteral("5"));
    QCOMPARE(dlg.YIncrementsList()->currentText(), QStringLiteral("4"));
    QCOMPARE(dlg.PointSizeList()->currentText(), QStringLiteral("Large"));
    QVERIFY(!dlg.GridBox()->isChecked());

    dlg.show();
    dlg.XIncrementsList()->setCurrentIndex(8);
    dlg.GridBox()->click();
    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    QCOMPARE(dlg.m_nXIncIndex, 8);
    QCOMPARE(dlg.m_nYIncIndex, 2);
    QCOMPARE(dlg.m_nPointSizeIndex, 1);
    QVERIFY(dlg.m_bGrid);
}

void CScatterOptionsDlgTest::separatorFollowsATypedTitle_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    QTest::newRow("new title") << "" << "Growth" << "Growth - ";
    QTest::newRow("left empty") << "" << "" << "";
    QTest::newRow("edited title") << "Growth - " << "Rate" << "Rate - ";
    QTest::newRow("edited with its separator") << "Growth - " << "Rate - " << "Rate - ";
    QTest::newRow("stored without a separator") << "Growth" << "" << "Growth";
    QTest::newRow("kept title") << "Growth - " << "" << "Growth - ";
    // Typing stops at 30 characters; the separator may take a title past
    // them, and such a title is shown and kept whole.
    const QString full(CScatterOptionsDlg::kMaxTitle, QLatin1Char('T'));
    QTest::newRow("typed past the limit") << "" << full + "U" << full + " - ";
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
        QTest::keyClicks(dlg.TitleEdit(), typed);
    }
    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(QString::fromStdString(dlg.m_strTitle), after);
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
            dlg.GridBox()->click();
            QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
            return dlg.result();
        });
        OnScatterOptions(doc, t.Frame());
    }
    QCOMPARE(doc.m_graph.m_strGraphTitle, std::string("Yield - "));
    QCOMPARE(int(options.nXIncrements), 5);
    QCOMPARE(int(options.nYIncrements), 10);
    QCOMPARE(int(options.nPointSize), 1);
    QCOMPARE(int(options.bGrid), 1);
}

QTEST_MAIN(CScatterOptionsDlgTest)
#include "CScatterOptionsDlgTest.moc"
