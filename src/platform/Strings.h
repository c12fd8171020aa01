// The string table: every message of the program, number -> text, and the
// status-bar prompts of the menu commands.
#pragma once

#include <string>

// Every message: name and number. The texts live in Strings.cpp; code
// refers to them only by these names. The list is also what the string-table
// test walks, so a message added here without a text is caught there.
#define TARVO_STRING_IDS(X)                                                   \
    /* Main frame and document resources. */                                 \
    X(IDS_FRAME_TITLE, 2)                                                     \
    X(IDS_DOC_TEMPLATE, 3)                                                    \
    X(IDS_APP_TITLE, 57344)                                                   \
    X(IDS_FILE_OPEN_TITLE, 61440)                                             \
    X(IDS_IDLE_MESSAGE, 46000)                                                \
    X(IDS_OUT_OF_MEMORY, 46001)                                               \
    X(IDS_EXPORT_FAILED, 46002)                                               \
    X(IDS_COMMAND_FAILED, 46003)                                              \
    /* Matrix errors. */                                                     \
    X(IDS_MATRIX_TOO_LARGE, 4)                                                \
    X(IDS_MATRIX_INDEX, 5)                                                    \
    X(IDS_MATRIX_SIZE, 6)                                                     \
    X(IDS_MATRIX_MULTIPLY, 7)                                                 \
    X(IDS_MATRIX_MEMORY, 8)                                                   \
    /* Data files and the Edit Data dialog. */                               \
    X(IDS_FIRST_ROW_BLANK, 9)                                                 \
    X(IDS_ENTER_COLUMN_NAMES, 10)                                             \
    X(IDS_TOO_LARGE_FOR_EDITOR, 11)                                           \
    X(IDS_SAVE_TO_CURRENT_FILE, 12)                                           \
    X(IDS_EDIT_FULL, 26)                                                      \
    X(IDS_NOT_ENOUGH_DATA, 28)                                                \
    X(IDS_TOO_LARGE_FOR_MATRIX, 29)                                           \
    X(IDS_DBASE_NON_NUMERIC_FIELD, 30)                                        \
    X(IDS_NOT_DBASE_FILE, 31)                                                 \
    X(IDS_NAMES_APPEAR_NUMERIC, 32796)                                        \
    /* Results window and the report sink. */                                \
    X(IDS_SAVE_RESULTS_QUERY, 14)                                             \
    X(IDS_COULD_NOT_SAVE_RESULTS, 15)                                         \
    X(IDS_NO_RESULTS_WINDOW, 22)                                              \
    X(IDS_REPORT_TOO_LARGE, 23)                                               \
    X(IDS_COULD_NOT_SAVE_REPORT_FILE, 24)                                     \
    X(IDS_NO_TEMP_FILE, 25)                                                   \
    X(IDS_RESULTS_FULL, 32811)                                                \
    /* Graphs. */                                                            \
    X(IDS_GRAPH_SCALE_FAILED, 16)                                             \
    X(IDS_GRAPH_DATA_INCOMPLETE, 17)                                          \
    X(IDS_PROBABILITY_PLOT_HINT, 32792)                                       \
    X(IDS_GRAPH_SELECT_HELP, 32802)                                           \
    X(IDS_ORIGINAL_SCALE_GRAPH, 32809)                                        \
    /* Fitting, transforms and the regression dialogs. */                    \
    X(IDS_ALTERNATE_STD_RESIDUALS, 34)                                        \
    X(IDS_SVD_FAILED, 32783)                                                  \
    X(IDS_TRANSFORM_UNSUITABLE, 32784)                                        \
    X(IDS_EQUATION_INCOMPLETE, 32793)                                         \
    X(IDS_EQUATION_DUPLICATE_COLUMNS, 32794)                                  \
    X(IDS_BAD_RADIO_BUTTON, 32795)                                            \
    X(IDS_EQUATION_TOO_MANY_COLUMNS, 32797)                                   \
    X(IDS_EQUATION_DOES_NOT_FIT, 32798)                                       \
    X(IDS_WRONG_VALUE_COUNT, 32800)                                           \
    X(IDS_SELECT_X_AND_Y, 32803)                                              \
    X(IDS_SELECT_EQUATION, 32804)                                             \
    X(IDS_CONSTANT_TOO_LARGE, 32805)                                          \
    X(IDS_FORM_CONSTANT_TOO_LARGE, 32806)                                     \
    X(IDS_EQUATION_UNSUITABLE, 32807)                                         \
    X(IDS_ORIGINAL_SCALE_ESTIMATE, 32808)                                     \
    X(IDS_ILL_CONDITIONED, 32810)                                             \
    /* Message-box texts that carry no number of their own: numbered here */ \
    /* so that every message box can name its text. */                       \
    X(IDS_ROW_BLANK, 40001)                                                   \
    X(IDS_ROW_NON_NUMERIC, 40002)                                             \
    X(IDS_ROW_COLUMN_COUNT, 40003)                                            \
    X(IDS_INTERNAL_NO_DATA_TABLE, 40004)                                      \
    X(IDS_INTERNAL_BAD_EDIT_ID, 40005)                                        \
    X(IDS_MAXIMUM_VALUE_IS, 40006)                                            \
    X(IDS_TOO_MANY_CHARACTERS, 40007)                                         \
    X(IDS_MINIMUM_VALUE_IS, 40008)                                            \
    X(IDS_PLEASE_ENTER_DATA, 40009)                                           \
    X(IDS_CHECK_EMPTY_LINE, 40010)                                            \
    X(IDS_CHECK_MISSING_NUMBER, 40011)                                        \
    X(IDS_ON_LINE_FORMAT, 40012)                                              \
    X(IDS_PROBABILITY_STOPPED, 40013)                                         \
    X(IDS_MATH_NEGATIVE, 40014)                                               \
    X(IDS_MATH_OVERFLOW, 40015)                                               \
    X(IDS_MATH_ZERO, 40016)                                                   \
    X(IDS_MATH_DIVIDE_BY_ZERO, 40017)                                         \
    /* Rejections of input the program cannot take safely. */                \
    X(IDS_ROW_TOO_LONG, 40500)                                                \
    X(IDS_FIRST_ROW_TOO_LONG, 40501)                                          \
    X(IDS_ENTRY_TOO_LONG, 40502)                                              \
    X(IDS_TOO_MANY_COLUMNS, 40503)                                            \
    X(IDS_DBASE_DAMAGED, 40504)                                               \
    X(IDS_DBASE_TOO_MANY_RECORDS, 40505)                                      \
    X(IDS_DBASE_VALUE_TOO_LONG, 40506)                                        \
    X(IDS_DATA_SAVE_FAILED, 40507)                                            \
    X(IDS_DATA_TOO_WIDE_FOR_DBASE, 40508)                                     \
    /* Data files (numbers from 41000). */                                    \
    X(IDS_NAME_TOO_LONG, 41000)                                               \
    X(IDS_CANNOT_OPEN_FILE, 41001)                                            \
    X(IDS_NUMBER_OUT_OF_RANGE, 41100)                                         \
    /* Delimited text files (numbers from 41500). */                          \
    X(IDS_CSV_SEPARATOR_UNCLEAR, 41500)                                       \
    X(IDS_CSV_QUOTES_FIRST_ROW, 41501)                                        \
    X(IDS_CSV_DECIMAL_COMMA_WITH_COMMA, 41507)                                \
    X(IDS_CSV_TOO_LARGE, 41508)                                               \
    X(IDS_CSV_READ_AS, 41509)                                                 \
    X(IDS_CSV_COMMA, 41510)                                                   \
    X(IDS_CSV_SEMICOLON, 41511)                                               \
    X(IDS_CSV_TAB, 41512)                                                     \
    X(IDS_CSV_BLANK, 41513)                                                   \
    X(IDS_CSV_WITH_DECIMAL_COMMA, 41514)                                      \
    X(IDS_CSV_WITHOUT_HEADER, 41515)                                          \
    X(IDS_CSV_ROWS_SKIPPED, 41516)                                            \
    X(IDS_INPUT_ROWS_SKIPPED, 41517)                                          \
    /* Equations and the statistics engine (numbers from 43000). */           \
    X(IDS_COLUMN_NOT_IN_EQUATION, 43000)                                      \
    X(IDS_EQUATION_COLUMN_MISSING, 43001)                                     \
    X(IDS_ESTIMATE_AT_POLE, 43100)                                            \
    X(IDS_ESTIMATE_NOT_SOLVABLE, 43101)                                       \
    /* Nonlinear regression (numbers from 48000). */                        \
    X(IDS_NLS_UNCLOSED_QUOTE, 48000)                                          \
    X(IDS_NLS_EXPECTED_EQUALS, 48001)                                         \
    X(IDS_NLS_EMPTY_EXPRESSION, 48002)                                        \
    X(IDS_NLS_UNBALANCED, 48003)                                              \
    X(IDS_NLS_UNEXPECTED, 48004)                                              \
    X(IDS_NLS_NO_PARAMETER, 48005)                                            \
    X(IDS_NLS_BAD_LEFT_SIDE, 48006)                                           \
    X(IDS_NLS_UNKNOWN_COLUMN, 48007)                                          \
    X(IDS_NLS_TOO_DEEP, 48008)                                                \
    X(IDS_NLS_RESPONSE_ON_RIGHT, 48009)                                       \
    X(IDS_NLS_UNKNOWN_FUNCTION, 48010)                                        \
    X(IDS_NLS_FUNCTION_NEEDS_ARGUMENT, 48011)                                 \
    X(IDS_NLS_PARAMETER_LIKE_COLUMN, 48012)                                   \
    X(IDS_NLS_TOO_MANY_PARAMETERS, 48013)                                     \
    X(IDS_NLS_START_NOT_FINITE, 48020)                                        \
    X(IDS_NLS_RESPONSE_NOT_FINITE, 48021)                                     \
    X(IDS_NLS_LOG_NEGATIVE, 48030)                                            \
    X(IDS_NLS_LOG_ZERO, 48031)                                                \
    X(IDS_NLS_SQRT_NEGATIVE, 48032)                                           \
    X(IDS_NLS_DIVIDE_BY_ZERO, 48033)                                          \
    X(IDS_NLS_OVERFLOW, 48034)                                                \
    X(IDS_NLS_POWER_NEGATIVE, 48035)                                          \
    X(IDS_NLS_ZERO_NEGATIVE_POWER, 48036)                                     \
    X(IDS_NLS_NOT_A_NUMBER, 48037)                                            \
    X(IDS_NLS_INFINITE_DERIVATIVE, 48038)                                     \
    X(IDS_NLS_NOT_CONVERGED, 48040)                                           \
    X(IDS_NLS_SINGULAR, 48041)                                                \
    X(IDS_NLS_TOO_FEW_OBSERVATIONS, 48042)                                    \
    X(IDS_NLS_CANCELLED, 48043)                                               \
    X(IDS_NLS_NO_START, 48044)                                                \
    X(IDS_NLS_NO_MINIMUM, 48045)                                              \
    X(IDS_NLS_SOLUTION_NOT_FINITE, 48046)                                     \
    /* Machine-readable output (numbers from 47000). */                       \
    X(IDS_TABLE_WRITE_FAILED, 47000)                                          \
    /* The desktop: data, windows and dialogs (numbers from 52500). */        \
    X(IDS_DISCARD_DATA_EDITS, 52500)                                          \
    X(IDS_GRID_NOT_A_NUMBER, 52501)                                           \
    X(IDS_GRID_CELL_EMPTY, 52502)                                             \
    X(IDS_GRID_SAVE_EDITS, 52503)                                             \
    X(IDS_GRID_PASTE_NOT_A_NUMBER, 52504)                                     \
    X(IDS_GRID_BAD_NAME, 52505)                                               \
    X(IDS_GRID_SAVED, 52506)                                                  \
    X(IDS_GRID_SAVE_DATA_ITEM, 52507)                                         \
    X(IDS_GRID_SAVE_DATA_AS_ITEM, 52508)                                      \
    /* The simple forms refined and compared (numbers from 49000). */         \
    X(IDS_FORM_LINEARIZED_FAILED, 49000)                                      \
    X(IDS_FORM_NO_SEARCH_START, 49001)                                        \
    X(IDS_FORM_FIT_STOPPED, 49002)                                            \
    /* Nonlinear fits: functions of two arguments, domains, stops, */       \
    /* intervals, bounds and fixed parameters (numbers from 51000). */      \
    X(IDS_NLS_ONE_ARGUMENT, 51000)                                            \
    X(IDS_NLS_TWO_ARGUMENTS, 51001)                                           \
    X(IDS_NLS_ARC_DOMAIN, 51010)                                              \
    X(IDS_NLS_ACOSH_DOMAIN, 51011)                                            \
    X(IDS_NLS_ATANH_DOMAIN, 51012)                                            \
    X(IDS_NLS_LGAMMA_POLE, 51013)                                             \
    X(IDS_NLS_ATAN2_ORIGIN, 51014)                                            \
    X(IDS_NLS_NO_EFFECT_AT_START, 51020)                                      \
    X(IDS_NLS_NO_EFFECT, 51021)                                               \
    X(IDS_NLS_BOUNDS_REVERSED, 51030)                                         \
    X(IDS_NLS_START_OUTSIDE_BOUNDS, 51031)                                    \
    X(IDS_NLS_ALL_FIXED, 51032)                                               \
    X(IDS_NLS_CONVERGED_STEP, 51040)                                          \
    X(IDS_NLS_CONVERGED_GRADIENT, 51041)                                      \
    X(IDS_NLS_CONVERGED_NO_REDUCTION, 51042)                                  \
    X(IDS_NLS_PROFILE_NO_FIT, 51050)                                          \
    X(IDS_NLS_PROFILE_AT_BOUND, 51051)                                        \
    X(IDS_NLS_PROFILE_LEVELS_OFF, 51052)                                      \
    X(IDS_NLS_PROFILE_CANCELLED, 51053)                                       \
    X(IDS_NLS_ROLE_FIXED, 51060)                                              \
    X(IDS_NLS_ROLE_AT_BOUND, 51061)                                           \
    X(IDS_NLS_PROGRESS, 51070)                                                \
    X(IDS_NLS_PROGRESS_ONE, 51071)                                            \
    X(IDS_NLS_BAD_BOUND, 51080)                                               \
    X(IDS_NLS_NOT_CONVERGED_ONE, 51081)                                       \
    /* Weights and influence (numbers from 51500). */                         \
    X(IDS_WEIGHTS_SIGMA_NOT_POSITIVE, 51500)                                  \
    X(IDS_WEIGHTS_NEGATIVE, 51501)                                            \
    X(IDS_WEIGHTS_SIGMA_NOT_FINITE, 51502)                                    \
    X(IDS_WEIGHTS_NOT_FINITE, 51503)                                          \
    X(IDS_WEIGHTS_SIGMA_OUT_OF_RANGE, 51504)                                  \
    X(IDS_WEIGHTS_COLUMN_IN_MODEL, 51505)                                     \
    X(IDS_WEIGHTS_TOO_FEW_ROWS, 51506)                                        \
    X(IDS_WEIGHTS_SIGMA_X_NEGATIVE, 51507)                                    \
    X(IDS_WEIGHTS_SIGMA_X_NOT_FINITE, 51508)                                  \
    X(IDS_WEIGHTS_NO_COLUMN, 51509)                                           \
    X(IDS_WEIGHTS_PI_NEEDS_SIGMA, 51510)                                      \
    X(IDS_WEIGHTS_POINT_SIGMA, 51511)                                         \
    X(IDS_WEIGHTS_POINT_WEIGHT, 51512)                                        \
    X(IDS_WEIGHTS_POINT_UNWEIGHTED, 51513)                                    \
    X(IDS_WEIGHTS_SIGMA_X_NEEDS_SIGMA, 51514)                                 \
    X(IDS_WEIGHTS_SIGMA_X_ONE_X, 51515)                                       \
    X(IDS_WEIGHTS_NO_PREDICTION_BAND, 51516)                                  \
    X(IDS_WEIGHTS_FORMS_TABLE, 51517)                                         \
    /* The response scale and the forms (numbers from 50000). */             \
    X(IDS_ESTIMATE_BELOW_ZERO, 50000)                                         \
    X(IDS_INTERVAL_HALF_LINES, 50001)                                         \
    /* The session's commands (numbers from 50500). */                        \
    X(IDS_SESSION_FORM_NEEDS_ROWS, 50500)                                     \
    X(IDS_SESSION_FORM_DID_NOT_FIT, 50501)                                    \
    X(IDS_SESSION_FORM_FAILED, 50502)                                         \
    X(IDS_SESSION_ROWS_ALLOW_TERMS, 50503)                                    \
    X(IDS_SESSION_NO_FORM_BY_RSQUARE, 50504)                                  \
    X(IDS_SESSION_NO_FORM_BY_STD_ERROR, 50505)                                \
    X(IDS_SESSION_NO_CURVE, 50506)                                            \
    /* Publication figures (numbers from 52000). */                         \
    X(IDS_FIGURE_LEFT_OUT_ONE, 52000)                                         \
    X(IDS_FIGURE_LEFT_OUT, 52001)                                             \
    X(IDS_FIGURE_NO_POSITIVE, 52002)                                          \
    X(IDS_FIGURE_WRITE_FAILED, 52003)                                         \
    X(IDS_FIGURE_WRITTEN, 52004)                                              \
    X(IDS_FIGURE_NOT_DRAWABLE, 52005)                                         \
    X(IDS_FIGURE_NO_POSITIVE_PAIR, 52006)                                     \
    /* Safe files and figures (numbers from 53000). */                        \
    X(IDS_VARIANCE_OVERFLOW, 53000)                                           \
    X(IDS_NOT_REGULAR_FILE, 53001)                                            \
    X(IDS_DBASE_SIZE_MISMATCH, 53002)                                         \
    X(IDS_SAVE_NO_READER, 53003)                                              \
    X(IDS_STDOUT_WRITE_FAILED, 53004)                                         \
    /* Data at today's scale: sizes, readers, names, encodings and */        \
    /* spreadsheets (numbers from 53500). */                                  \
    X(IDS_DATA_TOO_MANY_VALUES, 53500)                                        \
    X(IDS_DATA_TOO_MANY_COLUMNS, 53501)                                       \
    X(IDS_LINE_ENDS_WITH_CR, 53502)                                           \
    X(IDS_NOT_A_NUMBER_AT, 53503)                                             \
    X(IDS_NOT_A_NUMBER_CELL, 53504)                                           \
    X(IDS_CSV_ROW_NUMBERS_LEFT_OUT, 53505)                                    \
    X(IDS_NOT_A_NUMBER_ON_LINE, 53506)                                        \
    X(IDS_NAME_TOO_LONG_AT, 53507)                                            \
    X(IDS_NAMES_MADE_UNIQUE, 53508)                                           \
    X(IDS_READ_DBASE_TABLE, 53509)                                            \
    X(IDS_TEXT_NOT_UTF8, 53510)                                               \
    X(IDS_TEXT_NOT_UTF16, 53511)                                              \
    X(IDS_QUOTES_AT, 53512)                                                   \
    X(IDS_FIELD_COUNT_AT, 53513)                                              \
    X(IDS_MISSING_VALUE_AT, 53514)                                            \
    X(IDS_OUT_OF_RANGE_AT, 53515)                                             \
    X(IDS_DECIMAL_COMMA_AT, 53516)                                            \
    X(IDS_NOT_A_DATE_AT, 53517)                                               \
    X(IDS_NO_NUMBER_COLUMN, 53518)                                            \
    X(IDS_EDIT_NUMBERS_ONLY, 53519)                                           \
    X(IDS_THOUSANDS_IS_DECIMAL, 53520)                                        \
    X(IDS_BLANK_LINES_SKIPPED, 53521)                                         \
    X(IDS_TEXT_COLUMN_LEFT_OUT, 53522)                                        \
    X(IDS_TEXT_COLUMNS_LEFT_OUT, 53523)                                       \
    X(IDS_DATE_COLUMN_READ, 53524)                                            \
    X(IDS_DATE_COLUMNS_READ, 53525)                                           \
    X(IDS_TOO_LARGE_OPEN_DATA_WINDOW, 53526)                                  \
    X(IDS_CSV_ONE_COLUMN, 53527)                                              \
    /* Spreadsheets (numbers from 55000). */                                 \
    X(IDS_SHEET_XLS, 55000)                                                   \
    X(IDS_SHEET_OTHER_BINARY, 55001)                                          \
    X(IDS_SHEET_ENCRYPTED, 55002)                                             \
    X(IDS_SHEET_OTHER_ZIP, 55003)                                             \
    X(IDS_SHEET_DAMAGED, 55004)                                               \
    X(IDS_SHEET_NOT_FOUND, 55005)                                             \
    X(IDS_SHEET_NO_TABLE, 55006)                                              \
    X(IDS_SHEET_EMPTY, 55007)                                                 \
    X(IDS_SHEET_NOT_A_NUMBER, 55008)                                          \
    X(IDS_SHEET_MISSING, 55009)                                               \
    X(IDS_SHEET_FORMULA_NO_VALUE, 55010)                                      \
    X(IDS_SHEET_READ_AS, 55011)                                               \
    X(IDS_SHEET_XLSX, 55012)                                                  \
    X(IDS_SHEET_ODS, 55013)                                                   \
    X(IDS_SHEET_EMPTY_COLUMN, 55016)                                          \
    X(IDS_SHEET_EMPTY_ROWS, 55017)                                            \
    X(IDS_SHEET_TOO_LARGE, 55018)                                             \
    X(IDS_SHEET_NOT_WRITTEN, 55019)                                           \
    X(IDS_SHEET_BOOLEAN_COLUMN, 55020)                                        \
    X(IDS_SHEET_NO_NUMBERS, 55021)                                            \
    X(IDS_SHEET_BOOLEAN_COLUMNS, 55022)                                       \
    X(IDS_SHEET_EMPTY_COLUMNS, 55023)                                         \
    X(IDS_SHEET_NOT_A_WORKBOOK, 55024)                                        \
    /* tarvo-cli's programs and their start (numbers from 54000). */          \
    X(IDS_DRAWING_PROGRAM_FAILED, 54000)                                      \
    X(IDS_ZIP_LIBRARY_MISSING, 54001)

#define TARVO_STRING_ID_ENUMERATOR(name, number) name = number,
// Every enumerator has its number written out, so entries can be moved or inserted without
// changing another message's number. A name used twice does not compile, but a number used twice
// does: both names would then be the same int, and LoadString, which receives only that int, could
// not tell them apart. So check that a new number is free before adding it. The enum is unscoped
// and based on int, which lets a name be passed to LoadString without a cast and puts all the
// names directly into the enclosing scope.
enum StringId : int { TARVO_STRING_IDS(TARVO_STRING_ID_ENUMERATOR) };
#undef TARVO_STRING_ID_ENUMERATOR

// The text of message `id`; an empty string for a number not in the table.
const std::string& LoadString(int id);

// The status-bar prompt of menu command `command`; an empty string for a
// command without one.
const std::string& LoadCommandPrompt(int command);

// printf-style formatting into a std::string, for messages and report lines.
std::string FormatString(const char* format, ...)
    __attribute__((format(printf, 1, 2)));
