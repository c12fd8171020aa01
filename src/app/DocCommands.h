// The document's menu commands: what each does and when it is enabled. One
// row per command; a command whose dialog is not part of the program yet has
// no action and stays disabled, with its menu item present.
#pragma once

#include <vector>

class CKeloDoc;
class QWidget;

struct DocCommand {
    int id;
    // Runs the command on the document; nullptr while it has no action.
    void (*run)(CKeloDoc& doc, QWidget& parent);
    // The enabling rule; nullptr means always (with a document).
    bool (*enabled)(CKeloDoc& doc);
};

const std::vector<DocCommand>& DocCommands();
// The row of command `id`, or nullptr.
const DocCommand* FindDocCommand(int id);
