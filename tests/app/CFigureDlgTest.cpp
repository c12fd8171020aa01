// The Figure window driven offscreen on the figure fixtures: it opens on the
// fit held, redraws as its choices change, refuses what it cannot draw,
// exports and copies each format, and keeps its choices for the next time.
#include "app/CFigureDlg.h"

// Screenshots go to the build folder; the build names it.
#ifndef TARVO_SHOTS
#define TARVO_SHOTS "shots"
#endif

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "GuiTestSupport.h"
#include "app/ControlIds.h"
#include "app/MainFrame.h"
#include "doc/KeloDoc.h"
#include "figure/Figure.h"
#include "platform/RecordingServices.h"
#include "platform/Strings.h"
#include "session/Session.h"

// Qt Test runs the private slots as tests and calls init() before each of them. The dialog saves
// its choices when it closes, so without private settings a log axis or legend place kept by one
// test would change what the next one opens with.
class CFigureDlgTest : public QObject {
    Q_OBJECT
private slots:
    // Every test on settings of its own.
    void init() { UsePrivateSettings(); }
    void opensOnTheFitHeldWithItsCurve();
    void refusesWhatItCannotDrawAndSaysWhy();
    void exportsEachFormatByItsExtension();
    void copiesAVectorDrawingAndABitmap();
    void keepsItsChoicesForTheNextTime();
    void graphsMenuOpensIt();
    void weightedFitDrawsItsSigmasAndBands();
    void screenshot();
};

namespace {

const QString kData = QStringLiteral(TARVO_FIXTURES "/figure/two-series.txt");

// A document of two series on Time, Control fitted by a straight line.
struct FittedDoc {
    // The session lives only as long as the constructor. The data and the fit must therefore rest
    // in doc, since the dialogs in the tests are built from doc alone.
    CKeloDoc doc;
    FittedDoc()
    {
        CSession session(doc);
        // A failure here ends the whole run. QVERIFY would merely return from the constructor, and
        // the test would go on with a document that has no data or no fit.
        if (!session.Open(kData.toStdString()).ok()) qFatal("the figure fixture did not open");
        // Columns count from 0: X is column 0, Time, and Y is column 1, Control.
        if (!session.FitSimpleForm(0, 1, 0).ok()) qFatal("the line did not fit");
    }
};

template <typename T>
T* Child(QWidget& parent, const char* name)
{
    // The search needs both the object name and the class to match, and it goes down through
    // nested widgets. A control that is renamed or replaced by another class stops the run here,
    // so callers use the result without checking it for null.
    T* child = parent.findChild<T*>(QString::fromLatin1(name));
    if (!child) qFatal("no control %s", name);
    return child;
}

} // namespace

void CFigureDlgTest::opensOnTheFitHeldWithItsCurve()
{
    CTestApp t;
    FittedDoc d;
    CFigureDlg dlg(d.doc);
    dlg.show();
    QCOMPARE(Child<QComboBox>(dlg, "xColumn")->currentText(), QStringLiteral("Time"));
    QListWidget* series = Child<QListWidget>(dlg, "series");
    // Rows of the list have the numbers of the columns: row 1 is Control, the Y of the fit, and is
    // ticked from the start. Row 2 is Treated, which the fit did not use.
    QCOMPARE(series->item(1)->checkState(), Qt::Checked);
    QCOMPARE(series->item(2)->checkState(), Qt::Unchecked);
    QCheckBox* fit = Child<QCheckBox>(dlg, "fit");
    QVERIFY(fit->isEnabled());
    QVERIFY(fit->isChecked());
    QVERIFY(dlg.Figure());
    QVERIFY(dlg.Figure()->Plan().curve);
    QVERIFY(!Child<QLabel>(dlg, "preview")->pixmap().isNull());
    // A second series and the bands redraw the figure.
    series->item(2)->setCheckState(Qt::Checked);
    Child<QCheckBox>(dlg, "bands")->setChecked(true);
    dlg.Redraw();
    QCOMPARE(dlg.Figure()->Plan().series.size(), size_t(2));
    QVERIFY(dlg.Figure()->Plan().curve->bands);
    // The order matters as well as the names: the series come first in column order, then the fit,
    // then its confidence and prediction bands.
    QCOMPARE(dlg.Figure()->Plan().legendEntries,
             (std::vector<std::string>{"Control", "Treated", "Fit", "95% CI", "95% PI"}));
    // On another X the fit has no curve to give.
    Child<QComboBox>(dlg, "xColumn")->setCurrentIndex(1);
    dlg.Redraw();
    // Column 1 as X is Control, while the line was fitted on Time. The box goes grey, yet the
    // figure is still drawn with its points, so a missing curve is no refusal.
    QVERIFY(!fit->isEnabled());
    QVERIFY(dlg.Figure());
    QVERIFY(!dlg.Figure()->Plan().curve);
}

void CFigureDlgTest::refusesWhatItCannotDrawAndSaysWhy()
{
    CTestApp t;
    FittedDoc d;
    CFigureDlg dlg(d.doc);
    struct Refusal {
        const char* control;
        const char* text;
        const char* says;
    };
    const Refusal refusals[] = {
        {"xLow", "20", "reversed"},
        {"xLow", "abc", "not a number"},
    };
    for (const Refusal& r : refusals) {
        // With the high end at 10, a low end of 20 gives a reversed range. The second case, abc,
        // is refused because it cannot be read as a number.
        Child<QLineEdit>(dlg, "xHigh")->setText(QStringLiteral("10"));
        Child<QLineEdit>(dlg, r.control)->setText(QString::fromLatin1(r.text));
        dlg.Redraw();
        // A refusal shows in three places at once: Figure() is null, the status text gives the
        // reason, and Export is disabled so that no file can be made from it.
        QVERIFY2(!dlg.Figure(), r.text);
        QVERIFY2(dlg.StatusText().contains(QLatin1String(r.says)), qPrintable(dlg.StatusText()));
        QVERIFY(!Child<QPushButton>(dlg, "export")->isEnabled());
        // The bad text must not outlive its round. After the last one, abc left in xLow would
        // still be wrong when the log axis is tried below.
        Child<QLineEdit>(dlg, r.control)->clear();
    }
    Child<QLineEdit>(dlg, "xHigh")->clear();
    // A log axis over a column with nothing above 0.
    QListWidget* series = Child<QListWidget>(dlg, "series");
    // Control is unticked first, so that Loss in row 3 is the one series left and the refusal can
    // be about nothing else.
    series->item(1)->setCheckState(Qt::Unchecked);
    series->item(3)->setCheckState(Qt::Checked);
    Child<QCheckBox>(dlg, "logY")->setChecked(true);
    dlg.Redraw();
    QVERIFY(!dlg.Figure());
    QVERIFY2(dlg.StatusText().contains(QLatin1String("No value of Loss is above 0")), qPrintable(dlg.StatusText()));
    // Back to a column that has: drawn again, no message boxes at any time.
    series->item(3)->setCheckState(Qt::Unchecked);
    series->item(1)->setCheckState(Qt::Checked);
    dlg.Redraw();
    // The log axis is still ticked here, so this also shows that Control can be drawn on it.
    QVERIFY(dlg.Figure());
    QVERIFY(t.Rec().m_messages.empty());
}

void CFigureDlgTest::exportsEachFormatByItsExtension()
{
    CTestApp t;
    FittedDoc d;
    CFigureDlg dlg(d.doc);
    QTemporaryDir dir;
    for (const char* name : {"figure.png", "figure.pdf", "figure.svg"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QVERIFY(dlg.ExportTo(path.toStdString()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Eight bytes are enough for the longest of the three openings compared below.
        const QByteArray head = file.read(8);
        // The hex escape ends at P, which is not a hex digit, so the literal is one byte followed
        // by the letters PNG.
        if (path.endsWith(QLatin1String(".png"))) QVERIFY(head.startsWith("\x89PNG"));
        if (path.endsWith(QLatin1String(".pdf"))) QVERIFY(head.startsWith("%PDF"));
        if (path.endsWith(QLatin1String(".svg"))) QVERIFY(head.startsWith("<?xml"));
    }
    // The PNG at the panel's resolution: 85 x 60 mm at 300 dpi.
    const QImage png(dir.filePath(QStringLiteral("figure.png")));
    // An inch is 25.4 mm: 85 / 25.4 * 300 = 1003.9 gives 1004 pixels across, and 60 / 25.4 * 300 =
    // 708.7 gives 709 down.
    QCOMPARE(png.size(), QSize(1004, 709));
    // Export asks for the name, beside the data file; a name without an
    // extension is written as PDF.
    t.Rec().m_fileAnswers.push_back(dir.filePath(QStringLiteral("chosen")).toStdString());
    dlg.OnExport();
    QCOMPARE(t.Rec().m_filePrompts.size(), size_t(1));
    // The name offered is built from the data file: two-series.txt becomes two-series-figure.pdf.
    QVERIFY(QString::fromStdString(t.Rec().m_filePrompts[0].defaultName).endsWith(QLatin1String("two-series-figure.pdf")));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("chosen.pdf"))));
    // A file that cannot be written says so and leaves nothing.
    QVERIFY(!dlg.ExportTo(dir.filePath(QStringLiteral("no-such-folder/figure.svg")).toStdString()));
    // The whole list is compared, so the four exports that worked must have shown no message.
    QCOMPARE(t.Rec().MessageIds(), std::vector<int>{IDS_FIGURE_WRITE_FAILED});
}

void CFigureDlgTest::copiesAVectorDrawingAndABitmap()
{
    CTestApp t;
    FittedDoc d;
    CFigureDlg dlg(d.doc);
    // The dialog is never shown here. click() does nothing on a disabled button, so Copy has to be
    // enabled as soon as the dialog is built.
    Child<QPushButton>(dlg, "copy")->click();
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    QVERIFY(mime);
    // One copy puts three forms of the same figure on the clipboard, a bitmap, an SVG and a PDF,
    // and the program that pastes takes the one it can use.
    QVERIFY(mime->hasImage());
    QVERIFY(mime->data(QStringLiteral("image/svg+xml")).startsWith("<?xml"));
    QVERIFY(mime->data(QStringLiteral("application/pdf")).startsWith("%PDF"));
    QCOMPARE(qvariant_cast<QImage>(mime->imageData()).size(), QSize(1004, 709));
}

void CFigureDlgTest::keepsItsChoicesForTheNextTime()
{
    CTestApp t;
    FittedDoc d;
    {
        CFigureDlg dlg(d.doc);
        Child<QCheckBox>(dlg, "logY")->setChecked(true);
        Child<QComboBox>(dlg, "legend")->setCurrentIndex(5);  // outside
        Child<QComboBox>(dlg, "sizePreset")->setCurrentIndex(1);  // double column
        Child<QDoubleSpinBox>(dlg, "fontSize")->setValue(9.5);
        // Closing is what saves the choices, and it does so even with Rejected. The block then
        // destroys this dialog before the second one is built, so the values can only come back
        // through what was kept.
        dlg.done(QDialog::Rejected);
    }
    CFigureDlg again(d.doc);
    QVERIFY(Child<QCheckBox>(again, "logY")->isChecked());
    QCOMPARE(Child<QComboBox>(again, "legend")->currentIndex(), 5);
    QCOMPARE(Child<QComboBox>(again, "sizePreset")->currentIndex(), 1);
    // The width was not typed in: 180 mm comes with preset 1, the double column.
    QCOMPARE(Child<QDoubleSpinBox>(again, "width")->value(), 180.0);
    QCOMPARE(Child<QDoubleSpinBox>(again, "fontSize")->value(), 9.5);
    // Redraw() is not called on the second dialog, so the choices must be restored before its
    // first drawing. Legend entry 5 then appears in the plan as Outside.
    QVERIFY(again.Figure());
    QCOMPARE(again.Figure()->Plan().legend, LegendPlace::Outside);
}

void CFigureDlgTest::graphsMenuOpensIt()
{
    CTestApp t;
    t.NewDocument(12, 3);
    QString title;
    // The driver is handed the dialog that the command opens, and its return value becomes the
    // result, so nothing waits for a user. It must be in scope before the command is sent.
    CScopedModalDriver driver([&](QDialog& dialog) {
        title = dialog.windowTitle();
        return int(QDialog::Rejected);
    });
    QAction* action = t.Frame().Action(ID_GRAPH_FIGURE);
    QVERIFY(action);
    QVERIFY(action->text().contains(QLatin1String("Figure")));
    t.Frame().OnFrameCommand(ID_GRAPH_FIGURE);
    t.Settle();
    QCOMPARE(title, QStringLiteral("Figure"));
}

void CFigureDlgTest::weightedFitDrawsItsSigmasAndBands()
{
    CTestApp t;
    CKeloDoc doc;
    CSession session(doc);
    QVERIFY(session.Open(TARVO_FIXTURES "/weights/calibration.txt").ok());
    LinearFitOptions weighted;
    weighted.weights = {WeightKind::Sigma, 2, false};
    QVERIFY(session.FitSimpleForm(0, 1, 0, weighted).ok());
    CFigureDlg dlg(doc);
    // The fit's sigmas are its series' error bars from the start.
    QComboBox* yError = Child<QComboBox>(dlg, "yError");
    // The two escaped bytes are a small Greek sigma in UTF-8, which is why the text goes through
    // fromUtf8. The space after them ends the second escape.
    QCOMPARE(yError->currentText(), QString::fromUtf8("The fit's \xCF\x83 (sd)"));
    QCOMPARE(Child<QComboBox>(dlg, "xError")->currentText(), QStringLiteral("None"));
    QVERIFY(dlg.Figure());
    // There is one bar length for each of the twelve points.
    QCOMPARE(dlg.Figure()->Plan().series[0].yPlus.size(), size_t(12));
    // The confidence band alone until the new points' sigma is given.
    Child<QCheckBox>(dlg, "bands")->setChecked(true);
    dlg.Redraw();
    // In a weighted fit the points have sigmas of their own, so none of them can serve for a new
    // point. The prediction band is left out and the status text asks for the value, but the
    // figure is still drawn.
    QCOMPARE(dlg.Figure()->Plan().legendEntries, (std::vector<std::string>{"y", "Fit", "95% CI"}));
    QVERIFY2(dlg.StatusText().contains(QLatin1String("needs the sigma of Y at the new points")),
             qPrintable(dlg.StatusText()));
    QLineEdit* bandSigma = Child<QLineEdit>(dlg, "bandSigma");
    QVERIFY(bandSigma->isEnabled());
    bandSigma->setText(QStringLiteral("2"));
    dlg.Redraw();
    QCOMPARE(dlg.Figure()->Plan().legendEntries, (std::vector<std::string>{"y", "Fit", "95% CI", "95% PI"}));
    // An empty sigma just drops the prediction band. One that is given must be a number above 0,
    // otherwise the whole figure is refused.
    for (const char* bad : {"0", "abc", "-1"}) {
        bandSigma->setText(QString::fromLatin1(bad));
        dlg.Redraw();
        QVERIFY2(!dlg.Figure(), bad);
        QCOMPARE(dlg.StatusText(), QString::fromStdString(LoadString(IDS_WEIGHTS_POINT_SIGMA)));
    }
    // A valid sigma has to go back in before the next redraw, because Figure() is null after a
    // refusal and is dereferenced below.
    bandSigma->setText(QStringLiteral("2"));
    yError->setCurrentIndex(0);
    dlg.Redraw();
    QVERIFY(dlg.Figure()->Plan().series[0].yPlus.empty());
    QVERIFY(t.Rec().m_messages.empty());
    yError->setCurrentIndex(1);
    dlg.show();
    dlg.Redraw();
    // QPixmap::save() does not create folders, so the path has to exist first. mkpath() is content
    // if it is already there.
    QDir().mkpath(TARVO_SHOTS);
    QVERIFY(dlg.grab().save(QStringLiteral(TARVO_SHOTS "/figure-dialog-weighted.png")));
}

void CFigureDlgTest::screenshot()
{
    CTestApp t;
    FittedDoc d;
    CFigureDlg dlg(d.doc);
    Child<QCheckBox>(dlg, "bands")->setChecked(true);
    Child<QListWidget>(dlg, "series")->item(2)->setCheckState(Qt::Checked);
    dlg.show();
    dlg.Redraw();
    QDir().mkpath(TARVO_SHOTS);
    // The file name is joined to TARVO_SHOTS by the compiler, so the macro has to be a string
    // literal.
    QVERIFY(dlg.grab().save(QStringLiteral(TARVO_SHOTS "/figure-dialog.png")));
}

// The macro supplies main() and the application object. The moc file is included below because the
// Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(CFigureDlgTest)
#include "CFigureDlgTest.moc"
