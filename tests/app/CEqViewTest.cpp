// The Build Equation form driven through its real widgets offscreen.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include "GuiTestSupport.h"
#include "RegTestData.h"
#include "app/CEqView.h"
#include "app/CReportSelectDlg.h"
#include "app/EquationPicture.h"
#include "app/RegDlgLayout.h"
#include "platform/RecordingServices.h"
#include "platform/Strings.h"
#include "report/ResultsWindow.h"
#include "stats/Regression.h"

using namespace RegIds;

namespace {

// Three variables over ten rows; R depends on both P and Q.
std::unique_ptr<CKeloDoc> MakePqrDoc()
{
    // R is built as 2 + 0.5 P + 0.3 Q plus noise. For the first row that is 2 + 0.5 + 0.9 + 0.1 =
    // 3.5.
    std::vector<std::vector<double>> rows;
    const double q[10] = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3};
    // Without these offsets R would be an exact combination of P and Q, and a fit on both would
    // have almost no residual to report.
    const double noise[10] = {0.1, -0.2, 0.05, 0.15, -0.1, 0.2, -0.05, -0.15, 0.1, -0.1};
    for (int i = 0; i < 10; ++i)
        rows.push_back({double(i + 1), q[i], 2 + 0.5 * (i + 1) + 0.3 * q[i] + noise[i]});
    return MakeRegDoc({"P", "Q", "R"}, rows);
}

// A data set of `cols` columns and `rows` rows of varied values.
std::unique_ptr<CKeloDoc> MakeWideDoc(int cols, int rows)
{
    std::vector<std::string> names;
    for (int j = 0; j < cols; ++j)
        names.push_back("V" + std::to_string(j));
    std::vector<std::vector<double>> values;
    for (int i = 0; i < rows; ++i) {
        std::vector<double> row;
        // The product is taken modulo 7 before i is added, so row 0 of five columns reads 2, 3, 4,
        // 5, 6. Columns seven apart are identical (V0 and V7), so a data set of eight or more
        // columns cannot carry a fit on all of them.
        for (int j = 0; j < cols; ++j)
            row.push_back(double((i + 1) * (j + 2) % 7 + i));
        values.push_back(row);
    }
    return MakeRegDoc(names, values);
}

// Drives one form on a document through its widgets, by control id. The view is a member, so it
// goes when the driver goes, and that changes the document's regression. The document must
// therefore be created before the driver and outlive it.
class CFormDriver {
public:
    explicit CFormDriver(CKeloDoc& doc) : view(doc)
    {
        // The view joins the document first, so that the document's later UpdateAllViews calls
        // reach it.
        doc.AddView(&view);
        view.OnInitialUpdate();
        // Lets events posted during the first update run before a test looks at the form.
        QCoreApplication::processEvents();
    }

    void Slot(int slot)
    {
        // click() does nothing on a disabled button, so asking for a slot the data has too few
        // rows for leaves the form as it was, without an error.
        FindControlAs<QRadioButton>(view.Form(), kSlotRadioIds[slot])->click();
    }
    // Picks `label` in the variable (or transform) list of the current slot.
    void Pick(int listId, const QString& label)
    {
        auto* list = FindControlAs<QComboBox>(view.Form(), listId);
        const int index = list->findText(label);
        // A failed check returns from Pick only. The calling test is marked as failed but runs on
        // with the old choice.
        QVERIFY2(index >= 0, qPrintable(label));
        list->setCurrentIndex(index);
        // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so it is
        // sent by hand. It goes out even when the label was already the current one.
        emit list->activated(index);
    }
    // The order matters: both lists belong to the current slot, and what the transform list offers
    // depends on the variable picked. With no transform given, the transform list is not touched
    // at all.
    void Set(int slot, const QString& variable, const QString& transform = QString())
    {
        Slot(slot);
        Pick(kIdVariableChoice, variable);
        if (!transform.isEmpty())
            Pick(kIdTransformChoice, transform);
    }
    QStringList Items(int listId) const
    {
        auto* list = FindControlAs<QComboBox>(view.Form(), listId);
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        return items;
    }
    // Reads the number stored behind each entry. An entry without one would read as 0, the same as
    // the first column or the "(None)" transform.
    QList<int> Codes(int listId) const
    {
        auto* list = FindControlAs<QComboBox>(view.Form(), listId);
        QList<int> codes;
        for (int i = 0; i < list->count(); ++i)
            codes << list->itemData(i).toInt();
        return codes;
    }
    // y = `y` on the constant x0, the start of every equation.
    void Start(const QString& y)
    {
        // Selecting slot 1 is enough to store the constant, so nothing is picked there. The cursor
        // is left on slot 1.
        Set(0, y);
        Slot(1);
    }
    // Default Data, then Calculate.
    void FitDefaultData()
    {
        // Both clicks are handled before click() returns, so the fit is there for the caller at
        // once.
        Press(kIdDefaultData);
        Press(kIdCalculate);
    }
    QString Field(int id) const { return FindControlAs<QLineEdit>(view.Form(), id)->text(); }
    bool Enabled(int id) const { return FindControl(view.Form(), id)->isEnabled(); }
    // As with the slots, pressing a disabled button has no effect. A test that presses Record
    // needs a fit first.
    void Press(int id) { FindControlAs<QPushButton>(view.Form(), id)->click(); }

    // Public, so that tests can compare the stored model with what the widgets show.
    CEqView view;
};

} // namespace

class CEqViewTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init and cleanup around each test function, so the messages recorded in one
    // test are not counted in the next.
    void init()
    {
        m_services = std::make_unique<CRecordingServices>();
        m_scope = std::make_unique<CScopedServices>(*m_services);
    }
    void cleanup()
    {
        // The scope was built on the recorder, so it has to end before the recorder is deleted.
        m_scope.reset();
        m_services.reset();
    }

    void firstUpdateSelectsYAndDisablesRecord();
    void radioButtonsBeyondTheRowCountAreDisabled();
    void choiceListsCarryTheirCodes();
    void crossProductsAreOfferedOnlyForPlainVariablesOfOtherSlots();
    void aSlotBeyondTheFirstFreeOneEmptiesTheLists();
    void noneBeforeASetSlotDropsTheLaterSlotsOnCalculate();
    void sameVariableTwiceNeedsDifferentTransforms();
    void anIncompleteEquationShows32793();
    void aFailedBuildLeavesNoRegression();
    void aSecondInitialUpdateOnlyRecaptions();
    void defaultDataFillsTheSlots();
    void defaultDataRefusesMoreThanTenColumns();
    void clearEquationEmptiesTheForm();
    void anUnknownRadioButtonShows32795();
    void recordOffersTheCorrelationMatrixTicked();
    void recordFollowsTheDocumentsFit();
    void revisedDataShowsItsOwnNames();
    void revisedDataWithoutAColumnFreesTheSlotsThatUsedIt();
    void aSelectedSlotShowsItsChoiceInTheLists();
    void tabPassesTheSlotFieldsBy();
    void returnPressesTheFocusedButtonAndCalculatesElsewhere();
    void destroyingTheFormResetsTheDocumentsRegression();
    void thePictureComesInTwoSizes();
    void theFormIsLightGray();
    void theEquationComesBackInTheNextForm();

private:
    // Declared before the scope, so that destruction in reverse order also ends the scope first.
    std::unique_ptr<CRecordingServices> m_services;
    std::unique_ptr<CScopedServices> m_scope;
};

void CEqViewTest::firstUpdateSelectsYAndDisablesRecord()
{
    auto doc = MakePqrDoc();
    CFormDriver form(*doc);
    QVERIFY(FindControlAs<QRadioButton>(form.view.Form(), kSlotRadioIds[0])->isChecked());
    // QCOMPARE wants the same type on both sides, hence the int16_t casts here and below.
    QCOMPARE(form.view.Model().cursor, int16_t(0));
    // The y slot offers every column. The parentheses around the list keep the macro from taking
    // its commas as argument separators.
    QCOMPARE(form.Items(kIdVariableChoice),
             (QStringList{"(None)", "P", "Q", "R"}));
    QVERIFY(!form.Enabled(kIdOk));
    // The placeholder made way for the picture.
    QVERIFY(!FindControl(form.view.Form(), kIdPictureGroup));
    QVERIFY(!form.view.PictureRect().isEmpty());
}

void CEqViewTest::radioButtonsBeyondTheRowCountAreDisabled()
{
    // n rows leave y and x0 ... x(n-2) enabled: 4 rows give y, x0, x1, x2.
    for (int rows : {3, 4, 10, 11, 12}) {
        auto doc = MakeWideDoc(5, rows);
        CFormDriver form(*doc);
        // Slot 0 is y and slot s is x(s-1), so the test s < rows covers y as well. With 4 rows
        // slots 0 to 3 are enabled and slot 4, x3, is not.
        for (int s = 0; s < kSlotCount; ++s)
            QCOMPARE(form.Enabled(kSlotRadioIds[s]), s < rows);
    }
}

void CEqViewTest::choiceListsCarryTheirCodes()
{
    auto doc = MakePqrDoc();
    CFormDriver form(*doc);
    // A column's code is its index from 0, and "(None)" has a negative code so that it cannot be
    // mistaken for a column.
    QCOMPARE(form.Codes(kIdVariableChoice), (QList<int>{-2, 0, 1, 2}));
    form.Pick(kIdVariableChoice, "R");
    QCOMPARE(form.Field(kSlotVariableIds[0]), QStringLiteral("R"));
    QCOMPARE(form.Items(kIdTransformChoice),
             (QStringList{"(None)", "sqrt(y)", "log(y)", "1/y"}));
    QCOMPARE(form.Codes(kIdTransformChoice), (QList<int>{0, 1, 2, 3}));

    // x0 takes the constant at once and has no transforms.
    form.Slot(1);
    QCOMPARE(form.Items(kIdVariableChoice), (QStringList{"(None)", "1"}));
    QCOMPARE(form.Field(kSlotVariableIds[1]), QStringLiteral("1"));
    QCOMPARE(form.view.Model().variable[1], kVarConstant);
    QVERIFY(form.Items(kIdTransformChoice).isEmpty());

    // Terms offer every variable but y's, and the x transforms and powers.
    form.Slot(2);
    // R is missing because slot 0 holds it. P and Q keep their column indexes as codes.
    QCOMPARE(form.Items(kIdVariableChoice), (QStringList{"(None)", "P", "Q"}));
    form.Pick(kIdVariableChoice, "P");
    QCOMPARE(form.Items(kIdTransformChoice),
             (QStringList{"(None)", "sqrt(x)", "log(x)", "1/x", "1/x^2", "yx", "y/x", "e^-x",
                          "x^2", "x^3", "x^4", "x^5", "x^6"}));
    // The named transforms are numbered in list order, while a power is 100 plus its exponent, so
    // the codes jump from 7 to 102 and x^3 is stored as 103.
    QCOMPARE(form.Codes(kIdTransformChoice),
             (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 102, 103, 104, 105, 106}));
    form.Pick(kIdTransformChoice, "x^3");
    QCOMPARE(form.Field(kSlotTransformIds[2]), QStringLiteral("x^3"));
    QCOMPARE(form.view.Model().transform[2], int16_t(103));
    // "(None)" shows nothing and is stored as no transform.
    form.Pick(kIdTransformChoice, "(None)");
    QVERIFY(form.Field(kSlotTransformIds[2]).isEmpty());
    QCOMPARE(form.view.Model().transform[2], kTransNone);
}

void CEqViewTest::crossProductsAreOfferedOnlyForPlainVariablesOfOtherSlots()
{
    auto doc = MakePqrDoc();
    CFormDriver form(*doc);
    form.Start("R");
    form.Set(2, "P");
    form.Set(3, "Q");
    form.Slot(4);
    // The name counts terms, not slots: X1 is slot 2 and X2 is slot 3. Both hold plain variables
    // here, so their product is on offer in slot 4.
    QCOMPARE(form.Items(kIdVariableChoice), (QStringList{"(None)", "P", "Q", "X1X2"}));
    QCOMPARE(form.Codes(kIdVariableChoice).last(), 112);
    // Not for the slot being edited.
    form.Slot(3);
    // With slot 3 under edit only P in slot 2 is left to combine, and one variable makes no pair.
    QCOMPARE(form.Items(kIdVariableChoice), (QStringList{"(None)", "P", "Q"}));
    // Not for a transformed variable.
    form.Pick(kIdVariableChoice, "Q");
    form.Pick(kIdTransformChoice, "log(x)");
    form.Slot(4);
    QCOMPARE(form.Items(kIdVariableChoice), (QStringList{"(None)", "P", "Q"}));
    // A cross product takes no transform.
    form.Slot(3);
    // The logarithm has to go before slot 4 is set. With it in place X1X2 is not in the list and
    // the pick would fail.
    form.Pick(kIdTransformChoice, "(None)");
    form.Set(4, "X1X2");
    QVERIFY(form.Items(kIdTransformChoice).isEmpty());
    form.Press(kIdCalculate);
    QVERIFY(m_services->m_messages.empty());
    QVERIFY(form.Enabled(kIdOk));
    // p counts the coefficients with the constant: x0, P, Q and the product X1X2.
    QCOMPARE(doc->m_analysis.m_result.p, int64_t(4));
}

void CEqViewTest::aSlotBeyondTheFirstFreeOneEmptiesTheLists()
{
    auto doc = MakePqrDoc();
    CFormDriver form(*doc);
    form.Set(0, "R");
    // With only y set, slot 1 is the first free one. Slot 3 lies past it, so the cursor stays on
    // slot 0 although the radio button was clicked.
    form.Slot(3);
    QVERIFY(form.Items(kIdVariableChoice).isEmpty());
    QVERIFY(form.Items(kIdTransformChoice).isEmpty());
    QCOMPARE(form.view.Model().cursor, int16_t(0));
}

void CEqViewTest::noneBeforeASetSlotDropsTheLaterSlotsOnCalculate()
{
    auto doc = MakePqrDoc();
    CFormDriver form(*doc);
    form.Start("R");
    form.Set(2, "P");
    form.Set(3, "Q");
    // P may appear again because its transform differs from the one in slot 2.
    form.Set(4, "P", "log(x)");
    // Emptying slot 3 leaves a gap but does not touch slot 4. The form keeps showing P there until
    // Calculate cuts the equation at the gap.
    form.Set(3, "(None)");
    QVERIFY(form.Field(kSlotVariableIds[3]).isEmpty());
    QCOMPARE(form.Field(kSlotVariableIds[4]), QStringLiteral("P"));
    form.Press(kIdCalculate);
    QVERIFY(m_services->m_messages.empty());
    QVERIFY(form.Field(kSlotVariableIds[4]).isEmpty());
    QVERIFY(form.Field(kSlotTransformIds[4]).isEmpty());
    // The three slots left are y, x0 and x1. y is counted here but not in p, which is 2.
    QCOMPARE(form.view.Model().slotCount, int16_t(3));
    QCOMPARE(form.view.Model().variable[4], kVarUnset);
    // y = R on x0 and x1 = P only.
    QCOMPARE(doc->m_analysis.m_result.p, int64_t(2));
    QCOMPARE(doc->m_analysis.m_model.slotCount, int16_t(3));
    QCOMPARE(doc->m_analysis.m_nRegressionState, 2);
    QCOMPARE(doc->m_analysis.m_nSimpleForm, kBuildEquationForm);
    QVERIFY(form.Enabled(kIdOk));
    // The form shows the document's own figures, formatted with %g. R square is worked out as ssr
    // over sst.
    const RegressionResult& r = doc->m_analysis.m_result;
    QCOMPARE(form.Field(kIdStdError), QtText(FormatString("%g", r.stdError)));
    QCOMPARE(form.Field(kIdRSquare), QtText(FormatString("%g", r.ssr / r.sst)));
}

void CEqViewTest::sameVariableTwiceNeedsDifferentTransforms()
{
    auto doc = MakePqrDoc();
    CFormDriver form(*doc);
    form.Start("R");
    form.Set(2, "P", "log(x)");
    // Plain P and log(x) of P are different columns, so this equation is accepted and gives the
    // fit that has to survive below.
    form.Set(3, "P");
    form.Press(kIdCalculate);
    QVERIFY(m_services->m_messages.empty());
    QVERIFY(form.Enabled(kIdOk));
    // A copy, not a reference, since a second fit would overwrite the result in the document.
    const RegressionResult before = doc->m_analysis.m_result;

    // The same transform twice: refused, and the earlier fit stays.
    form.Slot(3);
    form.Pick(kIdTransformChoice, "log(x)");
    form.Press(kIdCalculate);
    QCOMPARE(m_services->MessageIds(), std::vector<int>{IDS_EQUATION_DUPLICATE_COLUMNS});
    QCOMPARE(m_services->m_messages[0].icon, MsgIcon::Stop);
    QVERIFY(form.Enabled(kIdOk));
    QCOMPARE(doc->m_analysis.m_nRegressionState, 2);
    QCOMPARE(doc->m_analysis.m_result.stdError, before.stdError);
    // The document keeps the equation that was fitted, with a plain P in slot 3, even though
    // log(x) has since been picked in the form.
    QCOMPARE(doc->m_analysis.m_model.transform[3], kTransNone);
}

void CEqViewTest::anIncompleteEquationShows32793()
{
    auto doc = MakePqrDoc();
    CFormDriver form(*doc);
    // Gives y and the constant but no term, which is too little to calculate.
    form.Start("R");
    form.Press(kIdCalculate);
    QCOMPARE(m_services->MessageIds(), std::vector<int>{IDS_EQUATION_INCOMPLETE});
    QCOMPARE(doc->m_analysis.m_nRegressionState, kNoRegression);
    QVERIFY(!form.Enabled(kIdOk));
}

void CEqViewTest::aFailedBuildLeavesNoRegression()
{
    // The 0 in the first row does no harm to a plain P, so the first fit succeeds, but 1/x has no
    // value there.
    auto doc = MakeRegDoc({"P", "Q"}, {{0, 1}, {1, 3}, {2, 2}, {3, 5}, {4, 4}});
    CFormDriver form(*doc);
    form.Start("Q");
    form.Set(2, "P");
    form.Press(kIdCalculate);
    QVERIFY(form.Enabled(kIdOk));
    QCOMPARE(doc->m_analysis.m_nRegressionState, 1);

    QVERIFY(!form.Field(kIdStdError).isEmpty());

    // 1/x of the 0 in P.
    CUpdateCounter graph(*doc);
    form.Slot(2);
    form.Pick(kIdTransformChoice, "1/x");
    form.Press(kIdCalculate);
    QCOMPARE(m_services->MessageIds(), std::vector<int>{IDS_EQUATION_UNSUITABLE});
    QVERIFY(!form.Enabled(kIdOk));
    // Unlike an equation refused for duplicate columns, one that fails while being built costs the
    // document its earlier fit.
    QCOMPARE(doc->m_analysis.m_nRegressionState, kNoRegression);
    // One slot is the count of a regression that has been reset. It is the same after the form is
    // destroyed.
    QCOMPARE(doc->m_analysis.m_model.slotCount, int16_t(1));
    // The discarded fit's figures go from the form, and the other windows
    // hear that the fit has gone.
    QVERIFY(form.Field(kIdStdError).isEmpty());
    QVERIFY(form.Field(kIdRSquare).isEmpty());
    QCOMPARE(graph.updates, 1);
}

void CEqViewTest::aSecondInitialUpdateOnlyRecaptions()
{
    auto doc = MakePqrDoc();
    CFormDriver form(*doc);
    form.Press(kIdDefaultData);
    QCoreApplication::processEvents();
    form.Press(kIdCalculate);
    // Moves the cursor off y. A first update selects slot 0, so a second one that did the same
    // would show here.
    form.Slot(2);
    form.view.OnInitialUpdate();
    QCoreApplication::processEvents();
    QVERIFY(form.Enabled(kIdOk));
    QCOMPARE(form.view.Model().cursor, int16_t(2));
    QVERIFY(FindControlAs<QRadioButton>(form.view.Form(), kSlotRadioIds[2])->isChecked());
}

void CEqViewTest::defaultDataFillsTheSlots()
{
    auto doc = MakePqrDoc();
    CFormDriver form(*doc);
    form.Press(kIdDefaultData);
    QCoreApplication::processEvents();
    // A reference into the view, so the checks further down see the model as it is after each
    // later step.
    const EquationModel& model = form.view.Model();
    // The last column becomes y and the ones before it become the terms in order: R is column 2, P
    // column 0 and Q column 1.
    QCOMPARE(model.variable[0], int16_t(2));
    QCOMPARE(model.variable[1], kVarConstant);
    QCOMPARE(model.variable[2], int16_t(0));
    QCOMPARE(model.variable[3], int16_t(1));
    QCOMPARE(model.variable[4], kVarUnset);
    QCOMPARE(form.Field(kSlotVariableIds[0]), QStringLiteral("R"));
    QCOMPARE(form.Field(kSlotVariableIds[1]), QStringLiteral("1"));
    QCOMPARE(form.Field(kSlotVariableIds[2]), QStringLiteral("P"));
    QCOMPARE(form.Field(kSlotVariableIds[3]), QStringLiteral("Q"));
    QCOMPARE(model.cursor, int16_t(0));
    form.Press(kIdCalculate);
    QVERIFY(m_services->m_messages.empty());
    QVERIFY(form.Enabled(kIdOk));

    // Transforms, and the slots after the last filled one, stay as they were.
    form.Start("Q");
    // Before the button is pressed the slots hold Q, 1, log(x) of P, R and P. Default Data
    // rewrites only the variables of slots 0 to 3, which become R, 1, P and Q. The logarithm in
    // slot 2 and the extra P in slot 4 are left alone.
    form.Set(2, "P", "log(x)");
    form.Set(3, "R");
    form.Set(4, "P");
    form.Press(kIdDefaultData);
    QCoreApplication::processEvents();
    QCOMPARE(model.variable[0], int16_t(2));
    QCOMPARE(model.variable[2], int16_t(0));
    QCOMPARE(model.variable[3], int16_t(1));
    QCOMPARE(model.transform[2], int16_t(kTransLog));
    QCOMPARE(form.Field(kSlotTransformIds[2]), QStringLiteral("log(x)"));
    QCOMPARE(model.variable[4], int16_t(0));
    QCOMPARE(form.Field(kSlotVariableIds[3]), QStringLiteral("Q"));
    QCOMPARE(form.Field(kSlotVariableIds[4]), QStringLiteral("P"));

    // Fewer rows than variables: k = rows - 1.
    auto small = MakeWideDoc(5, 4);
    CFormDriver smallForm(*small);
    // k counts the columns used, y among them. Four rows give k = 3, so y takes V2 and the terms
    // take V0 and V1. V3 and V4 stay out.
    smallForm.Press(kIdDefaultData);
    QCOMPARE(smallForm.view.Model().variable[0], int16_t(2));
    QCOMPARE(smallForm.view.Model().variable[3], int16_t(1));
    QCOMPARE(smallForm.view.Model().variable[4], kVarUnset);
}

void CEqViewTest::defaultDataRefusesMoreThanTenColumns()
{
    // Twenty rows are enough for twelve columns, so the refusal can only come from the number of
    // columns.
    auto doc = MakeWideDoc(12, 20);
    CFormDriver form(*doc);
    // Something has to be in the form to show that the refusal changes nothing: y stays V3 and x0
    // does not even get its constant.
    form.Set(0, "V3");
    form.Press(kIdDefaultData);
    QCOMPARE(m_services->MessageIds(), std::vector<int>{IDS_EQUATION_TOO_MANY_COLUMNS});
    QCOMPARE(m_services->m_messages[0].icon, MsgIcon::None);
    QCOMPARE(form.view.Model().variable[0], int16_t(3));
    QCOMPARE(form.view.Model().variable[1], kVarUnset);
    QCOMPARE(form.Field(kSlotVariableIds[0]), QStringLiteral("V3"));
    QVERIFY(form.Field(kSlotVariableIds[1]).isEmpty());
}

void CEqViewTest::clearEquationEmptiesTheForm()
{
    auto doc = MakePqrDoc();
    CFormDriver form(*doc);
    form.FitDefaultData();
    QVERIFY(form.Enabled(kIdOk));
    // Leaves y, so that the return of the selection to slot 0 can be seen after the form is
    // cleared.
    form.Slot(2);
    form.Press(kIdClearEquation);
    QCoreApplication::processEvents();
    for (int s = 0; s < kSlotCount; ++s) {
        QVERIFY(form.Field(kSlotVariableIds[s]).isEmpty());
        QCOMPARE(form.view.Model().variable[s], kVarUnset);
    }
    QVERIFY(form.Field(kIdStdError).isEmpty());
    // Record goes off with the cleared form although the document still holds its fit, so the
    // button does not follow the document's state alone.
    QVERIFY(!form.Enabled(kIdOk));
    QVERIFY(FindControlAs<QRadioButton>(form.view.Form(), kSlotRadioIds[0])->isChecked());
    QVERIFY(!FindControlAs<QRadioButton>(form.view.Form(), kSlotRadioIds[2])->isChecked());
    QCOMPARE(form.Items(kIdVariableChoice), (QStringList{"(None)", "P", "Q", "R"}));
    // The document's fit is the one last calculated until the form goes.
    QCOMPARE(doc->m_analysis.m_nRegressionState, 2);
}

void CEqViewTest::anUnknownRadioButtonShows32795()
{
    auto doc = MakePqrDoc();
    CFormDriver form(*doc);
    // The handler is called directly with the id of a button that is not a slot, since clicking
    // the slot buttons only sends their own ids.
    form.view.OnSlotClicked(kIdCalculate);
    QCOMPARE(m_services->MessageIds(), std::vector<int>{IDS_BAD_RADIO_BUTTON});
    QCOMPARE(form.view.Model().cursor, int16_t(0));
}

void CEqViewTest::recordOffersTheCorrelationMatrixTicked()
{
    auto doc = MakePqrDoc();
    CMemoryResultsWindow results;
    CScopedResultsViewFinder finder(results);
    CFormDriver form(*doc);
    form.FitDefaultData();
    bool offered = false;
    bool ticked = false;
    // Pressing Record opens a modal dialog and does not return until it closes. The timer is
    // therefore set beforehand and fires in the dialog's own event loop. The locals captured by
    // reference are still alive then, as this function is waiting in Press.
    QTimer::singleShot(0, [&] {
        auto* select = qobject_cast<CReportSelectDlg*>(QApplication::activeModalWidget());
        // A failure here leaves only the lambda, not the test function.
        QVERIFY(select);
        auto* box = FindControlAs<QCheckBox>(select, kIdCorrelationMatrix);
        offered = box->isVisible();
        ticked = box->isChecked();
        // Record and the dialog's button share the id kIdOk, so the search has to start at the
        // dialog.
        FindControlAs<QPushButton>(select, kIdOk)->click();
    });
    form.Press(kIdOk);
    // Both flags start as false, so these checks also fail if the timer found no dialog.
    QVERIFY(offered);
    QVERIFY(ticked);
    QVERIFY(doc->m_report.m_reportFlags == (std::array<uint8_t, kReportFlagCount>{0, 1, 1, 1, 0, 0, 0, 0}));
    QVERIFY(doc->IsModified());
    QVERIFY(results.Text().find("REGRESSION EQUATION") != std::string::npos);
    QVERIFY(results.Text().find("CORRELATION") != std::string::npos);
}

void CEqViewTest::recordFollowsTheDocumentsFit()
{
    auto doc = MakePqrDoc();
    CFormDriver form(*doc);
    form.FitDefaultData();
    QVERIFY(form.Enabled(kIdOk));
    // Editing after a fit keeps Record: it writes the equation last calculated.
    form.Set(4, "P", "x^2");
    doc->UpdateAllViews(nullptr);
    QVERIFY(form.Enabled(kIdOk));
    QVERIFY(!form.Field(kIdStdError).isEmpty());
    // Revised data takes the fit away, and Record and its figures with it.
    doc->m_analysis.Reset();
    doc->UpdateAllViews(nullptr);
    QVERIFY(!form.Enabled(kIdOk));
    QVERIFY(form.Field(kIdStdError).isEmpty());
    QVERIFY(form.Field(kIdRSquare).isEmpty());
    QVERIFY(m_services->m_messages.empty());
}

void CEqViewTest::revisedDataShowsItsOwnNames()
{
    auto doc = MakePqrDoc();
    CFormDriver form(*doc);
    form.Start("R");
    form.Set(2, "P", "log(x)");
    // Puts the cursor on a free slot, so that its variable list is on show when the names change.
    form.Slot(3);
    QCOMPARE(form.Items(kIdVariableChoice), (QStringList{"(None)", "P", "Q"}));

    // The data is revised under the form: its first column is now "Dose".
    doc->m_data.m_names = {"Dose", "Q", "Response"};
    doc->m_analysis.Reset();
    doc->UpdateAllViews(nullptr);
    QCOMPARE(form.Field(kSlotVariableIds[0]), QStringLiteral("Response"));
    QCOMPARE(form.Field(kSlotVariableIds[1]), QStringLiteral("1"));
    QCOMPARE(form.Field(kSlotVariableIds[2]), QStringLiteral("Dose"));
    QCOMPARE(form.Field(kSlotTransformIds[2]), QStringLiteral("log(x)"));
    // The list of the slot under the cursor offers the new names, with the
    // codes of the columns they name.
    QCOMPARE(form.Items(kIdVariableChoice), (QStringList{"(None)", "Dose", "Q"}));
    QCOMPARE(form.Codes(kIdVariableChoice), (QList<int>{-2, 0, 1}));
    QCOMPARE(form.view.Model().cursor, int16_t(3));
    QVERIFY(m_services->m_messages.empty());
}

void CEqViewTest::revisedDataWithoutAColumnFreesTheSlotsThatUsedIt()
{
    auto doc = MakePqrDoc();
    CFormDriver form(*doc);
    form.Start("R");
    form.Set(2, "Q", "log(x)");

    // Edit Data leaves two columns: R, the last one, has gone from y.
    doc->m_data.m_names = {"P", "Q"};
    // With two columns left, index 2 in y no longer exists, while index 1 in slot 2 is still Q.
    // Only the slot that lost its column is emptied, and the later ones stay.
    doc->m_data.m_nCols = 2;
    doc->m_analysis.Reset();
    doc->UpdateAllViews(nullptr);
    QVERIFY(form.Field(kSlotVariableIds[0]).isEmpty());
    QCOMPARE(form.view.Model().variable[0], kVarUnset);
    QCOMPARE(form.Field(kSlotVariableIds[1]), QStringLiteral("1"));
    QCOMPARE(form.Field(kSlotVariableIds[2]), QStringLiteral("Q"));
    QCOMPARE(form.Field(kSlotTransformIds[2]), QStringLiteral("log(x)"));
    QVERIFY(m_services->m_messages.empty());
}

void CEqViewTest::aSelectedSlotShowsItsChoiceInTheLists()
{
    auto doc = MakePqrDoc();
    CFormDriver form(*doc);
    form.Start("R");
    form.Set(2, "P", "log(x)");
    form.Set(3, "Q");
    auto* variables = FindControlAs<QComboBox>(form.view.Form(), kIdVariableChoice);
    auto* transforms = FindControlAs<QComboBox>(form.view.Form(), kIdTransformChoice);

    struct Shown { int slot; const char* variable; const char* transform; };
    // The order jumps about so that each slot follows one with a different choice, and a list left
    // over from the slot before would show. The constant has no transforms. Slot 4 is free and
    // selects nothing at all, not even "(None)".
    const Shown kShown[] = {
        {2, "P", "log(x)"}, {0, "R", "(None)"}, {3, "Q", "(None)"}, {1, "1", ""}, {4, "", ""},
    };
    for (const Shown& s : kShown) {
        form.Slot(s.slot);
        QCOMPARE(variables->currentText(), QString::fromLatin1(s.variable));
        QCOMPARE(transforms->currentText(), QString::fromLatin1(s.transform));
    }
}

void CEqViewTest::tabPassesTheSlotFieldsBy()
{
    auto doc = MakePqrDoc();
    CFormDriver form(*doc);
    QWidget* panel = form.view.Form();
    QList<QLineEdit*> slotFields;
    for (int s = 0; s < kSlotCount; ++s) {
        slotFields << FindControlAs<QLineEdit>(panel, kSlotVariableIds[s])
                   << FindControlAs<QLineEdit>(panel, kSlotTransformIds[s]);
    }
    // Tab visits only what takes Tab focus; a click still focuses a field,
    // so its text can be selected and copied.
    for (QLineEdit* field : slotFields) {
        QVERIFY(field->isReadOnly());
        // The two kinds of focus are separate bits of the policy, so each is tested by itself.
        QVERIFY(!(field->focusPolicy() & Qt::TabFocus));
        QVERIFY(field->focusPolicy() & Qt::ClickFocus);
    }
    // The lists and the buttons are still on the way.
    for (int id : {kIdVariableChoice, kIdTransformChoice, kIdCalculate, kIdCloseForm})
        QVERIFY(FindControl(panel, id)->focusPolicy() & Qt::TabFocus);
}

void CEqViewTest::returnPressesTheFocusedButtonAndCalculatesElsewhere()
{
    auto doc = MakePqrDoc();
    CFormDriver form(*doc);
    // Calculate is not pressed, so the fit found below can only come from the Return key.
    form.Press(kIdDefaultData);
    QWidget* panel = form.view.Form();
    // Return on a slot button, which leaves the key to the form: Calculate.
    QTest::keyClick(FindControl(panel, kSlotRadioIds[0]), Qt::Key_Return);
    QCOMPARE(doc->m_analysis.m_nRegressionState, 2);
    QVERIFY(form.Enabled(kIdOk));
    // Return on Clear Equation presses it.
    QTest::keyClick(FindControl(panel, kIdClearEquation), Qt::Key_Return);
    QVERIFY(form.Field(kSlotVariableIds[0]).isEmpty());
    QVERIFY(!form.Enabled(kIdOk));
}

void CEqViewTest::destroyingTheFormResetsTheDocumentsRegression()
{
    auto doc = MakePqrDoc();
    // Created before the form, so it counts everything the form sends, up to and including its
    // destruction.
    CUpdateCounter graph(*doc);
    {
        CFormDriver form(*doc);
        form.FitDefaultData();
        QCOMPARE(doc->m_analysis.m_nRegressionState, 2);
        // Calculate accounts for this one update. Default Data sends none, as it changes only the
        // form.
        QCOMPARE(graph.updates, 1);
    }
    QCOMPARE(doc->m_analysis.m_nRegressionState, kNoRegression);
    // The other windows hear that the fit has gone.
    QCOMPARE(graph.updates, 2);
    QCOMPARE(doc->m_analysis.m_model.slotCount, int16_t(1));
}

void CEqViewTest::thePictureComesInTwoSizes()
{
    // The threshold itself already belongs to the wide picture, so the two calls sit on either
    // side of the limit.
    const QImage narrow = MakeEquationPicture(kWidePictureThreshold - 1);
    QCOMPARE(narrow.size(), QSize(kNarrowPictureWidth, kNarrowPictureHeight));
    const QImage wide = MakeEquationPicture(kWidePictureThreshold);
    QCOMPARE(wide.size(), QSize(kWidePictureWidth, kWidePictureHeight));
    // Each of the nine plus signs has its bar: a row of at least five black
    // pixels between two terms, whatever the font resolution.
    for (const QImage& picture : {narrow, wide}) {
        int bars = 0;
        // The narrow picture has one bit per pixel. Converting both lets the same gray test read
        // either of them.
        const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
        for (int k = 0; k < 9; ++k) {
            // Turns form units into pixels. The picture starts at 50 and is 443 units wide. For k
            // = 0 the centre is 110 + 20.5 = 130.5, the middle of the gap between the column at
            // 95, which ends at 125, and the next one at 136.
            const int centre = int((110.0 + 41.0 * k + 20.5 - 50.0) / 443.0 * rgb.width() + 0.5);
            bool bar = false;
            for (int y = 0; y < rgb.height() && !bar; ++y) {
                int run = 0;
                // Looks at eleven pixels around the centre. A light pixel sets the run back to 0,
                // so five dark pixels must be adjacent. The upright of the plus sign alone is not
                // enough unless it is that thick.
                for (int x = centre - 5; x <= centre + 5; ++x)
                    run = qGray(rgb.pixel(x, y)) < 128 ? run + 1 : 0, bar = bar || run >= 5;
            }
            bars += bar ? 1 : 0;
        }
        QCOMPARE(bars, 9);
    }
    QCOMPARE(narrow.format(), QImage::Format_Mono);
    // Something is drawn in each of the eleven columns of the form.
    for (const QImage& image : {narrow, wide}) {
        // Left edges of the columns in form units, each column taken as 30 wide. The plus signs
        // lie in the gaps, so they do not count as a term being drawn.
        const double starts[] = {50, 95, 136, 177, 218, 259, 300, 341, 382, 423, 464};
        for (double start : starts) {
            const int left = int((std::max(start, 50.0) - 50) / 443 * image.width());
            const int right = int((start + 30 - 50) / 443 * image.width());
            int black = 0;
            // The last column runs to 464 + 30 - 50 = 444 units, one more than the picture's 443,
            // so x also has to be held below the width.
            for (int x = left; x < right && x < image.width(); ++x)
                for (int y = 0; y < image.height(); ++y)
                    black += image.pixelIndex(x, y) != image.pixelIndex(0, 0);
            // Pixels are compared with the top left corner, which is taken as background.
            // pixelIndex needs an image with a colour table, so both pictures have to be of such a
            // format.
            QVERIFY2(black > 10, qPrintable(QString::number(start)));
        }
    }
}

void CEqViewTest::theFormIsLightGray()
{
    auto doc = MakePqrDoc();
    CFormDriver form(*doc);
    const QColor gray(192, 192, 192);
    QCOMPARE(form.view.Form()->palette().color(QPalette::Window), gray);
    QCOMPARE(FindControl(form.view.Form(), kIdCalculate)->palette().color(QPalette::Button), gray);
    // The figure fields must stand out from the panel, so only their difference from the gray is
    // checked.
    QVERIFY(FindControl(form.view.Form(), kIdStdError)->palette().color(QPalette::Base) != gray);
}

void CEqViewTest::theEquationComesBackInTheNextForm()
{
    UsePrivateSettings();
    CTestApp t;
    CKeloDoc& doc = t.NewDocument(6, 3);
    {
        // Nothing is calculated in this block, so what comes back below is the equation as
        // entered, not a fit.
        CFormDriver form(doc);
        form.Start("C3");
        form.Set(2, "C1", "log(x)");
        form.Set(3, "C2");
    }
    // The next form of the session shows it again, slot by slot.
    {
        CFormDriver form(doc);
        // Gathered into one list, so that a single comparison covers all the fields.
        const QStringList shown = {form.Field(kSlotVariableIds[0]), form.Field(kSlotVariableIds[1]),
                                   form.Field(kSlotVariableIds[2]), form.Field(kSlotTransformIds[2]),
                                   form.Field(kSlotVariableIds[3])};
        QCOMPARE(shown, (QStringList{"C3", "1", "C1", "log(x)", "C2"}));
        QCOMPARE(form.view.Model().variable[2], int16_t(0));
        QVERIFY(form.view.Model().transform[2] > 0);
        // The first form was left on slot 3. The equation comes back but the cursor does not, and
        // y is selected as in any new form.
        QVERIFY(FindControlAs<QRadioButton>(form.view.Form(), kSlotRadioIds[0])->isChecked());
    }
    // Another data set keeps what it can: a column it lacks ends the equation.
    doc.m_data.m_names = {"C1", "Other", "C3"};
    CFormDriver form(doc);
    QCOMPARE(form.Field(kSlotVariableIds[2]), QStringLiteral("C1"));
    QCOMPARE(form.Field(kSlotVariableIds[3]), QString());
    QCOMPARE(form.view.Model().variable[3], kVarUnset);
}

// Creates the application object that widgets need before running the tests. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(CEqViewTest)
#include "CEqViewTest.moc"
