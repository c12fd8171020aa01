#include "app/RegressionCommands.h"

#include <vector>

#include <QMdiSubWindow>
#include <QPointer>

#include "app/CEqView.h"
#include "app/CPointEstDlg.h"
#include "app/CSimpleRegDlg.h"
#include "app/ControlIds.h"
#include "app/MainFrame.h"
#include "doc/KeloDoc.h"

void OnStatSimple(CKeloDoc& doc, CMainFrame& frame)
{
    // The Build Equation windows close first, and are gone (their fit reset
    // with them) before the dialog makes a fit of its own.
    std::vector<QPointer<QMdiSubWindow>> forms;
    for (CViewBase* view : doc.Views())
        if (auto* form = dynamic_cast<CEqView*>(view))
            if (QMdiSubWindow* child = form->Frame())
                forms.emplace_back(child);
    for (const QPointer<QMdiSubWindow>& child : forms) {
        if (child)
            child->close();
        if (child)
            delete child.data();
    }
    CSimpleRegDlg dialog(doc, &frame);
    dialog.exec();
}

void OnStatMultiple(CKeloDoc& doc, CMainFrame& frame)
{
    doc.m_analysis.m_nSimpleForm = kBuildEquationForm;
    frame.OnFrameCommand(ID_VIEW_EQUATION);
    doc.UpdateAllViews(nullptr);
}

void OnStatPointEstimate(CKeloDoc& doc, CMainFrame& frame)
{
    CPointEstDlg dialog(doc, &frame);
    dialog.exec();
}
