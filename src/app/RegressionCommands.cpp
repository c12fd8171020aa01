/*
 * Handlers for the regression menu commands. Simple, point estimate and nonlinear each run a modal
 * dialog that lives on the stack until exec returns. Multiple opens no dialog: it begins the
 * equation in the session, then brings up the equation view and updates the views.
 */
#include "app/RegressionCommands.h"

#include <vector>

#include <QMdiSubWindow>
#include <QPointer>

#include "app/CEqView.h"
#include "app/CNonlinearRegDlg.h"
#include "app/CPointEstDlg.h"
#include "app/CSimpleRegDlg.h"
#include "app/ControlIds.h"
#include "doc/KeloDoc.h"
#include "platform/Services.h"
#include "session/Session.h"

void OnStatSimple(CKeloDoc& doc, QWidget& parent)
{
    // The Build Equation windows close first, and are gone (their fit reset
    // with them) before the dialog makes a fit of its own.
    std::vector<QPointer<QMdiSubWindow>> forms;
    for (CViewBase* view : doc.Views())
        if (auto* form = dynamic_cast<CEqView*>(view))
            if (QMdiSubWindow* child = form->Frame())
                forms.emplace_back(child);
    // The windows were gathered first, so doc.Views() is not being walked while they close.
    for (const QPointer<QMdiSubWindow>& child : forms) {
        if (child)
            child->close();
        // close() can leave the window object alive; the QPointer is null if it is already
        // destroyed, so nothing is deleted twice.
        if (child)
            delete child.data();
    }
    CSimpleRegDlg dialog(doc, &parent);
    dialog.exec();
}

void OnStatMultiple(CKeloDoc& doc, QWidget&)
{
    CSession(doc).BeginBuildEquation();
    Services().SendFrameCommand(ID_VIEW_EQUATION);
    doc.UpdateAllViews(nullptr);
}

void OnStatPointEstimate(CKeloDoc& doc, QWidget& parent)
{
    CPointEstDlg dialog(doc, &parent);
    dialog.exec();
}

void OnStatNonlinear(CKeloDoc& doc, QWidget& parent)
{
    CNonlinearRegDlg dialog(doc, &parent);
    dialog.exec();
}
