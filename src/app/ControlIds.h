// Command numbers of the menus, the toolbar and the accelerators, and the
// window commands the document sends to the main frame.
#pragma once

#include "platform/Commands.h"

enum CommandId : int {
    // Document commands.
    ID_EDIT_DATA = kCmdEditData,
    ID_SCATTER_OPTIONS = 32773,
    ID_VIEW_GRAPH = 32774,
    ID_VIEW_RESULTS = kCmdResultsWindow,
    ID_STAT_DESCRIPTIVE = 32776,
    ID_STAT_SIMPLE = 32777,
    ID_STAT_MULTIPLE = 32778,
    ID_STAT_POINT_ESTIMATE = 32779,
    ID_RECORD_INPUT_DATA = 32782,
    ID_GRAPH_SCATTER_ONE = 32786,
    ID_GRAPH_SCATTER_TWO = 32788,
    ID_GRAPH_SCATTER_FOUR = 32789,
    ID_GRAPH_HISTOGRAM = 32790,
    ID_GRAPH_FIGURE = 32850,
    ID_VIEW_EQUATION = 32791,
    ID_STAT_NONLINEAR = 32830,

    // The Data window.
    ID_VIEW_DATA = 52600,
    ID_VIEW_DATA_ON_OPEN = 52601,
    ID_GRID_INSERT_ROW_ABOVE = 52610,
    ID_GRID_INSERT_ROW_BELOW = 52611,
    ID_GRID_DELETE_ROWS = 52612,
    ID_GRID_INSERT_COL_LEFT = 52613,
    ID_GRID_INSERT_COL_RIGHT = 52614,
    ID_GRID_DELETE_COLS = 52615,
    ID_GRID_RENAME_COL = 52616,
    ID_GRID_ORIGINAL_ORDER = 52617,
    ID_GRID_COPY_WITH_NAMES = 52618,

    // Reading delimited text.
    ID_FILE_IMPORT = 32840,
    ID_FILE_NEW_FROM_CLIPBOARD = 32841,

    // The framework's commands.
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_CLOSE = 57602,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_PRINT_SETUP = 57606,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_PREVIEW = 57608,
    ID_FILE_MRU_FILE1 = 57616,
    ID_FILE_MRU_FILE4 = 57619,
    ID_EDIT_CLEAR_ALL = 57633,
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_UNDO = 57643,
    ID_EDIT_REDO = 57644,
    ID_WINDOW_ARRANGE = 57649,
    ID_WINDOW_CASCADE = 57650,
    ID_WINDOW_TILE_HORZ = 57651,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_HELP_INDEX = 57666,
    ID_HELP_USING = 57667,
    ID_CONTEXT_HELP = 57668,
    ID_HELP = 57669,
    ID_NEXT_PANE = 57680,
    ID_PREV_PANE = 57681,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
};

// Window ids of the main frame's bars.
enum BarId : int {
    AFX_IDW_TOOLBAR = 0xE800,
    AFX_IDW_STATUS_BAR = 0xE801,
};

// Number of entries of the recent-file list.
constexpr int kRecentFileCount = 4;
