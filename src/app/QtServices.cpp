/*
 * Carries out the program's service requests with Qt: message boxes and file prompts run modally
 * over the main frame, while recent files, window commands and status notes are handed to the
 * application object and its frame. A file prompt converts its filter entries, applies the folder
 * and filter remembered under its name, and stores them again only after a file was accepted.
 * Strings cross as UTF-8, except a message box's text, which is read in the local 8-bit encoding.
 * Cursor changes go on QApplication's override stack, so each one set must be restored once, in
 * nested order.
 */
#include "app/QtServices.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QHeaderView>
#include <QTreeView>
#include <QMessageBox>
#include <QStatusBar>

#include "app/AppView.h"
#include "app/KeloApp.h"
#include "app/MainFrame.h"
#include "platform/Strings.h"

namespace {

// A MsgIcon value without a case here ends up with no icon.
QMessageBox::Icon ToQtIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Stop: return QMessageBox::Critical;
    case MsgIcon::Exclamation: return QMessageBox::Warning;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

QString QtFileFilter(const std::string& entry)
{
    size_t bar = entry.find('|');
    if (bar == std::string::npos) return QString::fromStdString(entry);
    // The dialog reads its patterns from the last parentheses; it shows only
    // the name part because details are hidden.
    QString pattern = QString::fromStdString(entry.substr(bar + 1));
    // Read as a wildcard, *.* demands a dot in the name; a lone * also matches files without an
    // extension.
    if (pattern == "*.*") pattern = "*";
    return QString::fromStdString(entry.substr(0, bar)) + " (" + pattern + ")";
}

// Call this after the name filters are set: the stored filter is accepted only if it equals one of
// them as a whole string, pattern included.
void RestoreFileDialog(QFileDialog& dialog, const std::string& name)
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("File Dialogs/") + QString::fromStdString(name));
    const QString folder = settings.value(QStringLiteral("Folder")).toString();
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) dialog.setDirectory(folder);
    const QString filter = settings.value(QStringLiteral("Filter")).toString();
    if (dialog.nameFilters().contains(filter)) dialog.selectNameFilter(filter);
}

// The group and key names must stay the same as in RestoreFileDialog.
void StoreFileDialog(const QFileDialog& dialog, const std::string& name)
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("File Dialogs/") + QString::fromStdString(name));
    settings.setValue(QStringLiteral("Folder"), dialog.directory().absolutePath());
    settings.setValue(QStringLiteral("Filter"), dialog.selectedNameFilter());
}

MsgAnswer CQtServices::MessageBox(int, const std::string& text, MsgIcon icon,
                                  MsgButtons buttons)
{
    QMessageBox box(ToQtIcon(icon), QString::fromStdString(LoadString(IDS_APP_TITLE)),
                    QString::fromLocal8Bit(text.c_str()).replace("\r\n", "\n"),
                    QMessageBox::NoButton, m_app.MainFrame());
    switch (buttons) {
    case MsgButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MsgButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    }
    // A wait cursor set by the command must not hide the pointer over the box.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    int answer = box.exec();
    QApplication::restoreOverrideCursor();
    switch (answer) {
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    default: break;
    }
    // An Ok box has one outcome however it closes; in the others, a result that is none of the
    // three buttons counts as Cancel, not as consent.
    return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Cancel;
}

std::optional<std::string> CQtServices::PromptFileName(const FilePrompt& prompt)
{
    QFileDialog dialog(m_app.MainFrame(), QString::fromStdString(prompt.title));
    dialog.setAcceptMode(prompt.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(prompt.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !prompt.confirmOverwrite);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    QStringList filters;
    for (const auto& f : prompt.filters) filters << QtFileFilter(f);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // The index counts from 0; one past the end leaves the dialog's own initial choice.
        if (prompt.selectedFilter < size_t(filters.size()))
            dialog.selectNameFilter(filters[qsizetype(prompt.selectedFilter)]);
    }
    if (prompt.save) {
        // A name typed without an extension takes the chosen filter's, so
        // the saved file shows under that filter when it is opened again.
        auto useSuffix = [&dialog](const QString& filter) {
            // Takes the text in the last parentheses: "Data (old) (*.dat)" gives "*.dat" and the
            // suffix "dat". "*.c *.h" has two stars and "*" has no dot, so both clear the suffix
            // and a typed name stays as it is.
            const QString pattern = filter.section('(', -1).section(')', 0, 0);
            dialog.setDefaultSuffix(pattern.startsWith("*.") && pattern.count(QChar('*')) == 1
                                        ? pattern.mid(2)
                                        : QString());
        };
        useSuffix(dialog.selectedNameFilter());
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, useSuffix);
    }
    if (!prompt.rememberAs.empty()) RestoreFileDialog(dialog, prompt.rememberAs);
    // Applied after the remembered folder, so a default name with a full path decides the folder.
    if (!prompt.defaultName.empty()) dialog.selectFile(QString::fromStdString(prompt.defaultName));
    // Wide enough for the file list's dates to show whole.
    FitToScreen(dialog, QSize(800, 480));
    // This finds the list only in Qt's own dialog; a native one has no such child, and the column
    // setup is skipped.
    if (auto* list = dialog.findChild<QTreeView*>("treeView")) {
        QHeaderView* header = list->header();
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        // Must follow the call for all columns, which would otherwise overwrite it; the name
        // column takes the remaining width.
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    // Accepting with nothing selected counts as cancelling, so first() below has an element.
    bool ok = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    QApplication::restoreOverrideCursor();
    if (!ok) return std::nullopt;
    if (!prompt.rememberAs.empty()) StoreFileDialog(dialog, prompt.rememberAs);
    return dialog.selectedFiles().first().toStdString();
}

// Empty text and contents without text both come back as nullopt.
std::optional<std::string> CQtServices::ClipboardText()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || clipboard->text().isEmpty()) return std::nullopt;
    return clipboard->text().toStdString();
}

void CQtServices::SetClipboardText(const std::string& text)
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(QString::fromStdString(text));
}

void CQtServices::Beep()
{
    QApplication::beep();
}

void CQtServices::BeginWaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void CQtServices::EndWaitCursor()
{
    QApplication::restoreOverrideCursor();
}

void CQtServices::AddToRecentFileList(const std::string& path)
{
    m_app.AddToRecentFileList(path);
}

// Without a main frame the command is dropped.
void CQtServices::SendFrameCommand(int command)
{
    if (CMainFrame* frame = m_app.MainFrame()) frame->OnFrameCommand(command);
}

void CQtServices::StatusNote(const std::string& text)
{
    // The note disappears after 5000 ms, or sooner if another message replaces it.
    if (CMainFrame* frame = m_app.MainFrame())
        frame->statusBar()->showMessage(QString::fromStdString(text), 5000);
}
