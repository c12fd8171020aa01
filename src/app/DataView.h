// The Data window: the document's data set in a table (View / Data, and on
// opening a file). Names head the columns and rows are numbered; clicking a
// name sorts the view, never the data. Cells are edited in place, blocks
// copied and pasted as spreadsheets do (tab-separated), rows and columns
// added and deleted, every change undone and redone; Save writes the data
// file in its own format and dialect, changing only what was edited, and
// the data set is read back from it.
#pragma once

#include <string>

#include <QTableView>

#include "app/AppView.h"

class CDataGridModel;
class QSortFilterProxyModel;

class CDataView : public QTableView, public CAppView {
    Q_OBJECT
public:
    explicit CDataView(CKeloDoc& doc);
    ~CDataView() override;

    QWidget* Widget() override { return this; }
    void OnInitialUpdate() override;
    void OnUpdate(CViewBase* sender, long hint) override;
    bool OnCommand(int id) override;
    std::optional<bool> CommandEnabled(int id) override;
    std::optional<QString> CommandText(int id) override;
    bool QueryClose() override;

    CDataGridModel& Model() const { return *m_pModel; }
    QSortFilterProxyModel& SortModel() const { return *m_pSort; }

    // The selected cells as tab-separated lines, as spreadsheets paste them;
    // with `names`, the columns' names first.
    QString SelectionText(bool names) const;
    // Pastes tab- or blank-separated lines at the current cell; false (with
    // a message) when the text holds something that is not a number.
    bool PasteText(const QString& text);
    // Writes the data file (asking for a name with `as`, or when there is
    // none) and reads the data set back from it; false when nothing was saved.
    bool SaveData(bool as);
    // Before the data set is read again from its file (Edit Data): asks
    // whether unsaved edits are saved first. False when the user cancels.
    bool ConfirmEdits();

    void CopySelection(bool names);
    void CutSelection();
    void ClearSelection();
    void InsertRows(bool below);
    void DeleteRows();
    void InsertColumns(bool right);
    void DeleteColumns();
    void RenameColumn(int column);
    void OriginalOrder();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The grid's rows and columns under the selection, in the data's order.
    std::vector<int> SelectedSourceRows() const;
    std::vector<int> SelectedColumns() const;
    // A cell editor still open has its text taken as typed.
    void CommitEditor();
    void FitColumns();
    void UpdateCaption();
    // A dBase table's edited values written into its own bytes.
    enum class TableSave { Saved, Failed, NotInPlace };
    TableSave SaveTableValues(const std::string& path);
    // The data set read again from the file just saved, the windows told.
    void ReadBack(CKeloDoc& doc, const std::string& path);

    CDataGridModel* m_pModel;
    QSortFilterProxyModel* m_pSort;
    // The data set's generation the grid shows.
    uint64_t m_nGeneration = 0;
};
