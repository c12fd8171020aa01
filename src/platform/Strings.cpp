/*
 * Holds the program's fixed English texts in two constant maps, one of messages and labels by id
 * and one of menu prompts by command number, and formats text in the manner of printf. Both public
 * lookups go through one shared search that hands back a reference into a map, or to a shared
 * empty string when the number is absent. A caller fetches a text first and, where it holds
 * conversions such as %u or %s, uses it as the format for the formatter, which returns a new
 * string. The maps are built on first use and do not change afterwards, so lookups need no setup
 * call and no lock.
 */
#include "platform/Strings.h"

#include <cstdarg>
#include <cstdio>
#include <map>

#include "platform/NumberText.h"

namespace {

// Returns the message map by reference, so that a lookup does not copy some hundreds of strings.
// Keeping the map inside a function means it is built when first asked for: a text requested while
// another source file's globals are still being initialized finds a complete map, which a map at
// namespace scope could not promise. The language also makes threads that arrive during the first
// call wait until it is finished.
const std::map<int, std::string>& Table()
{
    // Entries may stand in any order, as the map sorts them by id. Should an id appear twice, the
    // first entry stays and the later one is dropped without a message. The conversions in a text
    // are a contract with the code that fills it: their number, order and types must match the
    // arguments, so %lld needs a long long and changing it to %u means changing the caller as
    // well. Texts that open with a space or "; " are made to follow other text, so the leading
    // characters matter. In the document template, line feeds separate seven fields, and empty
    // ones still hold their place.
    static const std::map<int, std::string> table = {
        // Main frame and document resources.
        {IDS_FRAME_TITLE, "Tarvo - Equation Fitting Tools"},
        // no window title, base name, file-new name, no filter, registry
        // type and its name
        {IDS_DOC_TEMPLATE, "\nTarvo\nTarvo Document\n\n\nTarvo.Document\nTarvo Document"},
        {IDS_APP_TITLE, "Tarvo"},
        {IDS_IDLE_MESSAGE, "Ready"},
        {IDS_OUT_OF_MEMORY, "Out of memory."},
        {IDS_EXPORT_FAILED, "Could not write the graph to %s!"},
        {IDS_COMMAND_FAILED, "The command could not be completed: %s"},
        {IDS_FILE_OPEN_TITLE, "File Open"},

        // Matrix errors.
        {IDS_MATRIX_TOO_LARGE, "Matrix: too large"},
        {IDS_MATRIX_INDEX, "Matrix: index is minus or zero"},
        {IDS_MATRIX_SIZE, "Matrix: size incorrect for operation"},
        {IDS_MATRIX_MULTIPLY, "Matrix: multiplication error"},
        {IDS_MATRIX_MEMORY, "Matrix: memory not available"},

        // Data files and the Edit Data dialog.
        {IDS_FIRST_ROW_BLANK, "Data File: first row is blank!"},
        {IDS_ENTER_COLUMN_NAMES, "Please enter column names for data!"},
        {IDS_TOO_LARGE_FOR_EDITOR, "Data File: too large for Editor!"},
        {IDS_SAVE_TO_CURRENT_FILE,
         "Revised data can be saved to a\nnew file or to the current file.\n\n"
         "Save data to the current file?"},
        {IDS_EDIT_FULL, "Edit is full! Data has been truncated."},
        {IDS_NOT_ENOUGH_DATA, "Not enough data for calculation or graphing!"},
        {IDS_TOO_LARGE_FOR_MATRIX, "Data File: too large for matrix!"},
        {IDS_DBASE_NON_NUMERIC_FIELD, "Data File: detected a non-numeric dBase field!"},
        {IDS_NOT_DBASE_FILE, "Data File: not a dBase III or IV file!"},
        {IDS_NAMES_APPEAR_NUMERIC, "Data File: Column names in first row appear numeric"},

        // Results window and the report sink.
        {IDS_SAVE_RESULTS_QUERY, "Save Results to a file?"},
        {IDS_COULD_NOT_SAVE_RESULTS, "Could not save Results to file!"},
        {IDS_NO_RESULTS_WINDOW, "Unable to open Results window!"},
        {IDS_REPORT_TOO_LARGE, "Report too large for results!\r\nWant to save it to a file?"},
        {IDS_COULD_NOT_SAVE_REPORT_FILE, "Could not open file to save Results!"},
        {IDS_NO_TEMP_FILE, "Could not open temporary file!"},
        {IDS_RESULTS_FULL, "Results window is full!"},

        // Graphs.
        {IDS_GRAPH_SCALE_FAILED, "Graph: Failed to scale data!"},
        {IDS_GRAPH_DATA_INCOMPLETE, "Graph: Data to plot incomplete!"},
        {IDS_PROBABILITY_PLOT_HINT,
         "For a Probability plot, use 'Normal Z' for X and 'Residuals'\n"
         "or 'Std. Residuals' for Y. The Y vector will be sorted."},
        {IDS_GRAPH_SELECT_HELP,
         "In the Variables List box, select a variable for the X axis. Click on the X "
         "Check box to set your selection. Next, select a variable for Y in the same "
         "way. Click on the Plot button to see your graph."},
        {IDS_ORIGINAL_SCALE_GRAPH,
         "Y, Y calculated, and residuals are\r\nplotted in terms of original scale data.\n"},

        // Fitting, transforms and the regression dialogs.
        {IDS_ALTERNATE_STD_RESIDUALS,
         "Using alternate and less accurate equation for standardized residuals!"},
        {IDS_SVD_FAILED, "SVD: Unable to calculate equation coefficients!"},
        {IDS_TRANSFORM_UNSUITABLE, "Data not suitable for this transform!"},
        {IDS_EQUATION_INCOMPLETE, "Equation is not complete!"},
        {IDS_EQUATION_DUPLICATE_COLUMNS, "Equation has duplicate columns!"},
        {IDS_BAD_RADIO_BUTTON, "Incorrect Radio Button ID!"},
        {IDS_EQUATION_TOO_MANY_COLUMNS, "Too many Data columns for Equation!"},
        {IDS_EQUATION_DOES_NOT_FIT,
         "The equation does not fit the data! Sum of squares\r\n"
         "for Error is greater than sum of squares for Total...\n"},
        {IDS_WRONG_VALUE_COUNT, "Number of variables entered is incorrect!"},
        {IDS_SELECT_X_AND_Y, "Please select a variable for both X and Y!"},
        {IDS_SELECT_EQUATION, "Please select an equation to fit!"},
        {IDS_CONSTANT_TOO_LARGE, "Equation constant is too large to calculate!"},
        // The quotation mark before the last line feed is part of the text.
        {IDS_FORM_CONSTANT_TOO_LARGE,
         "A constant for the selected equation is too large!\n"
         "The linearized version will be displayed.\"\n"},
        {IDS_EQUATION_UNSUITABLE, "Data not suitable for equation!"},
        {IDS_ORIGINAL_SCALE_ESTIMATE,
         "Predicted Y and Confidence/Prediction intervals\r\n"
         "are shown in terms of original scale data."},
        {IDS_ILL_CONDITIONED, "Making adjustments for an ill-conditioned matrix!"},

        // Texts without a number of their own (numbers from 40001 given
        // here). The row formats take the row number (%u), the limit
        // prefixes are followed by the limit, and "%s on line %d !" wraps the
        // two line messages of a values box.
        {IDS_ROW_BLANK, "Data File: row %u is blank!"},
        {IDS_ROW_NON_NUMERIC, "Data File: found non-numeric character in row %u!"},
        {IDS_ROW_COLUMN_COUNT, "Data File: number of columns different in row %u\n"},
        {IDS_INTERNAL_NO_DATA_TABLE, "INTERNAL ERROR: CDataTable & Dialog pointers not set!"},
        {IDS_INTERNAL_BAD_EDIT_ID, "INTERNAL ERROR: Incorrect Edit ID!"},
        {IDS_MAXIMUM_VALUE_IS, "Maximum value is: "},
        {IDS_TOO_MANY_CHARACTERS, "Too many characters..."},
        {IDS_MINIMUM_VALUE_IS, "Minimum value is: "},
        {IDS_PLEASE_ENTER_DATA, "Please enter data..."},
        {IDS_CHECK_EMPTY_LINE, "Check for empty line"},
        {IDS_CHECK_MISSING_NUMBER, "Check for missing or extra number"},
        {IDS_ON_LINE_FORMAT, "%s on line %d !"},
        {IDS_PROBABILITY_STOPPED, "Probability calculation(%d) stopped due to bad equation data!"},
        {IDS_MATH_NEGATIVE, "Calculation stopped. Look for negative data!"},
        {IDS_MATH_OVERFLOW, "Number too large. Look for data being raised to a power!"},
        {IDS_MATH_ZERO, "Calculation stopped. Look for a zero data value!"},
        {IDS_MATH_DIVIDE_BY_ZERO, "Calculation stopped. Look for a divide by zero!"},

        // Rejections of input the program cannot take safely (numbers from
        // 40500). Row numbers count data lines from 1; the names line has
        // its own text.
        {IDS_ROW_TOO_LONG, "Data File: row %u is too long!"},
        {IDS_FIRST_ROW_TOO_LONG, "Data File: first row is too long!"},
        {IDS_ENTRY_TOO_LONG, "Data File: entry too long in row %u!"},
        {IDS_TOO_MANY_COLUMNS, "Data File: too many columns (at most 127)!"},
        {IDS_DBASE_DAMAGED, "Data File: dBase file is damaged or truncated!"},
        {IDS_DBASE_TOO_MANY_RECORDS, "Data File: too many records in dBase file!"},
        {IDS_DBASE_VALUE_TOO_LONG, "Data File: dBase field value too long!"},
        {IDS_DATA_SAVE_FAILED, "Could not save the data file! The old file was not changed."},
        {IDS_DATA_TOO_WIDE_FOR_DBASE, "Data too wide for a dBase file!"},

        // Data files: a name over 79 characters; a file that cannot be
        // opened (its path is the %s).
        {IDS_NAME_TOO_LONG, "Data File: a name in the first row is too long!"},
        {IDS_CANNOT_OPEN_FILE, "Could not open file %s!"},
        // A value that overflows a double (1e400) reads as infinite, which
        // no report or fit can use; the row is the data row or record.
        {IDS_NUMBER_OUT_OF_RANGE, "number out of range in row %u!"},

        // Delimited text files.
        {IDS_CSV_SEPARATOR_UNCLEAR,
         "Data File: cannot tell how the values are separated (tab, comma, semicolon or blanks)!"},
        {IDS_CSV_QUOTES_FIRST_ROW, "Data File: unbalanced quotes in the first row!"},
        {IDS_CSV_DECIMAL_COMMA_WITH_COMMA,
         "Data File: a decimal comma cannot be read in a comma-separated file!"},
        {IDS_CSV_TOO_LARGE, "Data File: too large to read!"},
        {IDS_CSV_READ_AS, "Read as %s, %u rows"},
        {IDS_CSV_COMMA, "comma-separated"},
        {IDS_CSV_SEMICOLON, "semicolon-separated"},
        {IDS_CSV_TAB, "tab-separated"},
        {IDS_CSV_BLANK, "blank-separated"},
        {IDS_CSV_WITH_DECIMAL_COMMA, " with decimal comma"},
        {IDS_CSV_WITHOUT_HEADER, " without a names row"},
        {IDS_CSV_ROWS_SKIPPED, " (rows with missing values skipped: %u)"},
        {IDS_INPUT_ROWS_SKIPPED, "Rows skipped for missing values: %u\r\n\r\n"},

        // Equations (numbers from 43000): column codes from 100 on would read
        // as cross products, and a model can outlive the data it was built on.
        {IDS_COLUMN_NOT_IN_EQUATION,
         "Only the first 100 data columns can be used in an equation!"},
        {IDS_EQUATION_COLUMN_MISSING,
         "The equation uses a data column that is not in the data set!"},
        // The point estimate of an equation whose terms hold Y itself is the
        // equation solved for Y, N / D: at D = 0 there is no value, and a
        // transformed Y cannot be solved in closed form.
        {IDS_ESTIMATE_AT_POLE,
         "No point estimate: these values lie at a pole of the equation!"},
        {IDS_ESTIMATE_NOT_SOLVABLE,
         "No point estimate: an equation with a transformed Y and yx or y/x\r\n"
         "terms cannot be solved for Y!"},

        // Nonlinear regression (numbers from 48000): the model language, the
        // values the model cannot take, and the ends of a fit.
        {IDS_NLS_UNCLOSED_QUOTE, "Unclosed backquote at position %u of the model."},
        {IDS_NLS_EXPECTED_EQUALS, "Expected = after the left side, found %s at position %u of the model."},
        {IDS_NLS_EMPTY_EXPRESSION, "Empty expression at position %u of the model."},
        {IDS_NLS_UNBALANCED, "Unbalanced parenthesis at position %u of the model."},
        {IDS_NLS_UNEXPECTED, "Unexpected %s at position %u of the model."},
        {IDS_NLS_NO_PARAMETER, "The model has no parameter to fit."},
        {IDS_NLS_BAD_LEFT_SIDE,
         "The left side must be a column, log(Y), sqrt(Y) or 1/Y: unexpected %s at position %u of the model."},
        {IDS_NLS_UNKNOWN_COLUMN, "There is no column %s (position %u of the model)."},
        {IDS_NLS_TOO_DEEP, "The model is nested too deeply at position %u."},
        {IDS_NLS_RESPONSE_ON_RIGHT,
         "The column %s is the left side of the model and cannot be used on the right (position %u)."},
        {IDS_NLS_UNKNOWN_FUNCTION, "Unknown function %s at position %u of the model."},
        {IDS_NLS_FUNCTION_NEEDS_ARGUMENT,
         "The function %s at position %u needs its argument in parentheses."},
        {IDS_NLS_PARAMETER_LIKE_COLUMN,
         "The parameter %s at position %u is named like the column %s."},
        {IDS_NLS_TOO_MANY_PARAMETERS, "A model can have at most %u parameters."},
        {IDS_NLS_START_NOT_FINITE,
         "The model cannot be evaluated at the start values: %s at observation %u."},
        {IDS_NLS_RESPONSE_NOT_FINITE, "The left side %s cannot be formed: %s at observation %u."},
        {IDS_NLS_LOG_NEGATIVE, "log of a negative number"},
        {IDS_NLS_LOG_ZERO, "log of zero"},
        {IDS_NLS_SQRT_NEGATIVE, "square root of a negative number"},
        {IDS_NLS_DIVIDE_BY_ZERO, "division by zero"},
        {IDS_NLS_OVERFLOW, "overflow"},
        {IDS_NLS_POWER_NEGATIVE, "fractional power of a negative number"},
        {IDS_NLS_ZERO_NEGATIVE_POWER, "zero to a negative power"},
        {IDS_NLS_NOT_A_NUMBER, "a value that is not a number"},
        {IDS_NLS_INFINITE_DERIVATIVE, "an infinite derivative"},
        {IDS_NLS_NOT_CONVERGED, "The fit did not converge within %u iterations."},
        {IDS_NLS_SINGULAR,
         "The parameters %s cannot be told apart: the Jacobian is singular at the solution."},
        {IDS_NLS_TOO_FEW_OBSERVATIONS,
         "The model has %u parameters; %u observations can fit at most %u."},
        {IDS_NLS_CANCELLED, "The fit was cancelled."},
        {IDS_NLS_NO_START, "No start value for the parameter %s."},
        {IDS_FORM_LINEARIZED_FAILED, "The linearized fit failed."},
        {IDS_FORM_NO_SEARCH_START, "no constants were found to start the fit from"},
        {IDS_FORM_FIT_STOPPED, "The fit was stopped."},
        {IDS_NLS_NO_MINIMUM,
         "The fit stopped short of a minimum of the residual sum of squares; try other start values."},
        {IDS_NLS_SOLUTION_NOT_FINITE,
         "The fit ended where the model's derivatives do not exist: %s at observation %u."},

        // Nonlinear fits (numbers from 51000): functions of two arguments,
        // the domains of the functions, the stops of the solver, intervals,
        // bounds and fixed parameters.
        {IDS_NLS_ONE_ARGUMENT, "The function %s at position %u takes one argument."},
        {IDS_NLS_TWO_ARGUMENTS, "The function %s at position %u takes two arguments."},
        {IDS_NLS_ARC_DOMAIN, "arcsine or arccosine of a number outside [-1, 1]"},
        {IDS_NLS_ACOSH_DOMAIN, "acosh of a number below 1"},
        {IDS_NLS_ATANH_DOMAIN, "atanh of a number outside (-1, 1)"},
        {IDS_NLS_LGAMMA_POLE, "lgamma at zero or a negative integer"},
        {IDS_NLS_ATAN2_ORIGIN, "atan2 of 0 and 0"},
        {IDS_NLS_NO_EFFECT_AT_START,
         "At the start values the model does not depend on %s (a singular gradient); try other start values."},
        {IDS_NLS_NO_EFFECT,
         "At the solution the model does not depend on %s: the Jacobian is singular there."},
        {IDS_NLS_BOUNDS_REVERSED, "The lower bound of %s is above its upper bound."},
        {IDS_NLS_START_OUTSIDE_BOUNDS, "The start value of %s, %.9g, lies outside its bounds [%.9g, %.9g]."},
        {IDS_NLS_ALL_FIXED, "Every parameter is fixed: the model has nothing to fit."},
        {IDS_NLS_CONVERGED_STEP, "converged: relative step below %g"},
        {IDS_NLS_CONVERGED_GRADIENT, "converged: relative gradient below %g"},
        {IDS_NLS_CONVERGED_NO_REDUCTION, "converged: no step lowers the residual sum of squares"},
        {IDS_NLS_PROFILE_NO_FIT, "open: no fit with %s beyond %.6g (%s)"},
        {IDS_NLS_PROFILE_AT_BOUND, "open: %s reaches its bound %.6g first"},
        {IDS_NLS_PROFILE_LEVELS_OFF,
         "open: the sum of squares levels off; with %s at %.6g it is still within the level"},
        {IDS_NLS_PROFILE_CANCELLED, "open: the profile of %s was cancelled at %.6g"},
        {IDS_NLS_ROLE_FIXED, "fixed"},
        {IDS_NLS_ROLE_AT_BOUND, "at its bound"},
        {IDS_NLS_PROGRESS, "Fitting: %u iterations, residual SS %.8g, %.0f s"},
        {IDS_NLS_PROGRESS_ONE, "Fitting: 1 iteration, residual SS %.8g, %.0f s"},
        {IDS_NLS_BAD_BOUND, "The %s bound of %s is not a number; leave it blank for none."},
        {IDS_NLS_NOT_CONVERGED_ONE, "The fit did not converge within 1 iteration."},

        // Machine-readable output (numbers from 47000).
        {IDS_TABLE_WRITE_FAILED, "Could not write the table to %s!"},

        // Weights (numbers from 51500): a column of sigmas (w = 1/sigma^2)
        // or of weights, checked row by row before anything is fitted.
        {IDS_WEIGHTS_SIGMA_NOT_POSITIVE, "sigma must be above 0 in row %u, column %s!"},
        {IDS_WEIGHTS_NEGATIVE, "weight must not be negative in row %u, column %s!"},
        {IDS_WEIGHTS_SIGMA_NOT_FINITE, "sigma must be a finite number in row %u, column %s!"},
        {IDS_WEIGHTS_NOT_FINITE, "weight must be a finite number in row %u, column %s!"},
        {IDS_WEIGHTS_SIGMA_OUT_OF_RANGE,
         "sigma is too small or too large to give a weight in row %u, column %s!"},
        {IDS_WEIGHTS_COLUMN_IN_MODEL,
         "Column %s cannot give the weights: it is a variable of the equation!"},
        {IDS_WEIGHTS_TOO_FEW_ROWS,
         "Only %u rows have a weight above 0: too few to fit %u coefficients!"},
        {IDS_WEIGHTS_SIGMA_X_NEGATIVE, "sigma of x must not be negative in row %u, column %s!"},
        {IDS_WEIGHTS_SIGMA_X_NOT_FINITE, "sigma of x must be a finite number in row %u, column %s!"},
        {IDS_WEIGHTS_NO_COLUMN, "There is no column %s to take the weights from!"},
        // The prediction interval of a weighted fit is for a new observation
        // of its own sigma: without it none is given (nothing is assumed).
        {IDS_WEIGHTS_PI_NEEDS_SIGMA,
         "The prediction interval of a weighted fit needs the sigma or the weight of the new point."},
        {IDS_WEIGHTS_POINT_SIGMA, "The sigma of the new point must be a number above 0!"},
        {IDS_WEIGHTS_POINT_WEIGHT, "The weight of the new point must be a number above 0!"},
        {IDS_WEIGHTS_POINT_UNWEIGHTED, "The fit is not weighted: the new point takes no sigma or weight!"},
        // Effective variance adds (f'(x) sigma_x)^2 to sigma_y^2 of each row.
        {IDS_WEIGHTS_SIGMA_X_NEEDS_SIGMA, "Errors in x need a column of sigma of Y beside the sigma of x!"},
        {IDS_WEIGHTS_SIGMA_X_ONE_X, "Errors in x need a model of one x column!"},
        {IDS_WEIGHTS_NO_PREDICTION_BAND,
         "No prediction band: a weighted fit's prediction band needs the sigma of Y at the new points."},
        {IDS_WEIGHTS_FORMS_TABLE,
         "Weighted by %s: each linearized fit on its own scale (a sigma through the form's transform of Y), "
         "the Y scale columns by the weights themselves."},

        // The response scale (numbers from 50000): an estimate below 0 on
        // the sqrt(Y) scale, an interval that is two half-lines.
        {IDS_ESTIMATE_BELOW_ZERO,
         "The estimate is %.8g on the scale of %s, below 0,\r\n"
         "which no square root reaches: %s is shown as 0."},
        {IDS_INTERVAL_HALF_LINES,
         "unbounded: the interval holds 0 on the scale of %s, so on the scale of %s it is two half-lines"},

        // The session's commands (numbers from 50500): why a simple form
        // failed where the desktop says nothing, and what the rows allow.
        {IDS_SESSION_FORM_NEEDS_ROWS, "needs at least 4 rows"},
        {IDS_SESSION_FORM_DID_NOT_FIT, "did not fit"},
        {IDS_SESSION_FORM_FAILED, "form %d, %s, %s"},
        {IDS_SESSION_ROWS_ALLOW_TERMS, "%u rows allow at most %d terms"},
        {IDS_SESSION_NO_FORM_BY_RSQUARE, "no form qualifies by R^2"},
        {IDS_SESSION_NO_FORM_BY_STD_ERROR, "no form qualifies by standard error"},
        {IDS_SESSION_NO_CURVE, "No fit of one X variable is held: there is no curve to draw."},

        // The desktop: data, windows and dialogs (numbers from 52500).
        {IDS_DISCARD_DATA_EDITS, "The data has been changed.\n\nDiscard the changes?"},
        {IDS_GRID_NOT_A_NUMBER, "'%s' is not a number; the cell keeps its value."},
        {IDS_GRID_CELL_EMPTY,
         "Row %u of %s has no value.\nEvery cell needs a number before the data can be saved."},
        {IDS_GRID_SAVE_EDITS,
         "The Data window has changes that are not saved.\n\nSave them to the data file?"},
        {IDS_GRID_PASTE_NOT_A_NUMBER,
         "The clipboard holds '%s' in line %u, which is not a number.\nNothing was pasted."},
        {IDS_GRID_BAD_NAME, "A column name is one word that is not a number: '%s' cannot be one."},
        {IDS_GRID_SAVED, "Data saved to %s"},
        {IDS_GRID_SAVE_DATA_ITEM, "&Save Data"},
        {IDS_GRID_SAVE_DATA_AS_ITEM, "Save Data &As..."},

        // Publication figures (numbers from 52000).
        {IDS_FIGURE_LEFT_OUT_ONE, "%s: 1 value at or below 0 is left out of the log %s axis."},
        {IDS_FIGURE_LEFT_OUT, "%s: %d values at or below 0 are left out of the log %s axis."},
        {IDS_FIGURE_NO_POSITIVE, "No value of %s is above 0: it cannot be shown on a log %s axis."},
        {IDS_FIGURE_WRITE_FAILED, "The figure could not be written to %s: %s"},
        {IDS_FIGURE_WRITTEN, "Figure written to %s."},
        {IDS_FIGURE_NOT_DRAWABLE,
         "The values of the %s axis are too large or too close together to draw: an axis spans at most 1e250 "
         "and at least 1e-280."},
        {IDS_FIGURE_NO_POSITIVE_PAIR, "No row has both %s and %s above 0: nothing can be shown on log axes."},
        // Safe files and figures (numbers from 53000).
        {IDS_VARIANCE_OVERFLOW,
         "Note: the variance is larger than the largest double and is shown as inf."},
        {IDS_NOT_REGULAR_FILE, "%s is not a regular file!"},
        {IDS_DBASE_SIZE_MISMATCH, "Data File: dBase file size does not match its record count!"},
        {IDS_SAVE_NO_READER, "%s is a pipe that no program reads from!"},
        {IDS_STDOUT_WRITE_FAILED, "Could not write standard output!"},

        // Data at today's scale (numbers from 53500).
        {IDS_DATA_TOO_MANY_VALUES,
         "Data File: %lld rows of %lld columns are more than the %lld values a data set can hold!"},
        {IDS_DATA_TOO_MANY_COLUMNS, "Data File: %lld columns are more than the %lld a data set can hold!"},
        {IDS_LINE_ENDS_WITH_CR, "Data File: line %u ends with a carriage return alone!"},
        {IDS_NOT_A_NUMBER_AT, "Data File: not a number in row %u (line %u), column %u: '%s'!"},
        {IDS_NOT_A_NUMBER_CELL, "Data File: not a number in row %u, column %u: '%s'!"},
        {IDS_CSV_ROW_NUMBERS_LEFT_OUT, "; row numbers in column 1 left out"},
        {IDS_NOT_A_NUMBER_ON_LINE, "Not a number: '%s'"},
        {IDS_NAME_TOO_LONG_AT, "Data File: the name of column %u is longer than %u characters!"},
        {IDS_NAMES_MADE_UNIQUE, "; names made unique: %s"},
        {IDS_READ_DBASE_TABLE, "a dBase table"},
        {IDS_TEXT_NOT_UTF8, "Data File: the text is not valid UTF-8 (line %u)!"},
        {IDS_TEXT_NOT_UTF16, "Data File: the text is not valid UTF-16!"},
        {IDS_QUOTES_AT, "Data File: unbalanced quotes in row %u (line %u)!"},
        {IDS_FIELD_COUNT_AT, "Data File: row %u (line %u) has %u values, the first row %u!"},
        {IDS_MISSING_VALUE_AT, "Data File: missing value in row %u (line %u), column %u: '%s'!"},
        {IDS_OUT_OF_RANGE_AT, "Data File: number out of range in row %u (line %u), column %u: '%s'!"},
        {IDS_DECIMAL_COMMA_AT,
         "Data File: a decimal comma in a comma-separated file in row %u (line %u), column %u: '%s'!"},
        {IDS_NOT_A_DATE_AT, "Data File: not a date in row %u (line %u), column %u: '%s'!"},
        {IDS_NO_NUMBER_COLUMN, "Data File: no column holds numbers!"},
        {IDS_EDIT_NUMBERS_ONLY,
         "Edit Data shows numbers only, and column '%s' holds text or dates: revise this file in the program "
         "that wrote it."},
        {IDS_THOUSANDS_IS_DECIMAL, "Data File: the thousands separator cannot be the decimal mark!"},
        {IDS_BLANK_LINES_SKIPPED, "; blank lines skipped: %u"},
        {IDS_TEXT_COLUMN_LEFT_OUT, "; column %s holds text; left out"},
        {IDS_TEXT_COLUMNS_LEFT_OUT, "; columns %s hold text; left out"},
        {IDS_DATE_COLUMN_READ, "; column %s read as days since 1970-01-01"},
        {IDS_DATE_COLUMNS_READ, "; columns %s read as days since 1970-01-01"},
        {IDS_TOO_LARGE_OPEN_DATA_WINDOW,
         "Data File: too large for Editor!\n\nIts %lld rows can be shown and edited in the Data window.\n\n"
         "Open the Data window?"},
        {IDS_CSV_ONE_COLUMN, "one column"},
        // Spreadsheets (numbers from 55000).
        {IDS_SHEET_XLS,
         "Data File: a workbook of the older binary kind (.xls), which Tarvo does not read; save it as .xlsx, "
         ".ods or CSV!"},
        {IDS_SHEET_OTHER_BINARY, "Data File: an older binary Office document, not a workbook!"},
        {IDS_SHEET_ENCRYPTED, "Data File: a workbook protected by a password; save it without one to read it!"},
        {IDS_SHEET_OTHER_ZIP, "Data File: a zip archive, but no .xlsx or .ods workbook!"},
        {IDS_SHEET_DAMAGED, "Data File: a damaged workbook: %s!"},
        {IDS_SHEET_NOT_FOUND, "Data File: the workbook has no sheet '%s'; its sheets are %s!"},
        {IDS_SHEET_NO_TABLE, "Data File: no sheet of the workbook holds a table!"},
        {IDS_SHEET_EMPTY, "Data File: sheet '%s' is empty!"},
        {IDS_SHEET_NOT_A_NUMBER, "Data File: not a number in cell %s of sheet '%s': '%s'!"},
        {IDS_SHEET_MISSING, "Data File: missing value in cell %s of sheet '%s'!"},
        {IDS_SHEET_FORMULA_NO_VALUE,
         "Data File: cell %s of sheet '%s' holds a formula whose value the file does not hold; open the workbook "
         "in a spreadsheet program and save it there!"},
        {IDS_SHEET_READ_AS, "Read as sheet '%s' of %s, %u rows"},
        {IDS_SHEET_XLSX, "an xlsx workbook"},
        {IDS_SHEET_ODS, "an ods workbook"},
        {IDS_SHEET_EMPTY_COLUMN, "; column %s holds no values; left out"},
        {IDS_SHEET_EMPTY_COLUMNS, "; columns %s hold no values; left out"},
        {IDS_SHEET_NOT_A_WORKBOOK, "--sheet names a sheet of a workbook: %s is not a workbook!"},
        {IDS_SHEET_EMPTY_ROWS, "; empty rows skipped: %u"},
        {IDS_SHEET_TOO_LARGE, "Data File: the workbook is too large to read: %s!"},
        {IDS_SHEET_NOT_WRITTEN,
         "Revised data is not written into a workbook: save it as a CSV or text file instead!"},
        {IDS_SHEET_BOOLEAN_COLUMN, "; column %s read as 1 for TRUE, 0 for FALSE"},
        {IDS_SHEET_BOOLEAN_COLUMNS, "; columns %s read as 1 for TRUE, 0 for FALSE"},
        {IDS_SHEET_NO_NUMBERS, "Data File: sheet '%s' holds no column of numbers!"},
        // tarvo-cli's programs and their start (numbers from 54000).
        {IDS_DRAWING_PROGRAM_FAILED, "The program that draws pages, %s, could not be started: %s"},
        {IDS_ZIP_LIBRARY_MISSING, "Data File: workbooks are read through %s, which cannot be loaded: %s!"},
    };
    // The reference stays good until static objects are destroyed at program exit. Nothing in this
    // file inserts into or erases from the map, so references to single texts last just as long.
    return table;
}

// Keyed by menu command number; the framework's own commands keep their
// prompts in the same table.
const std::map<int, std::string>& PromptTable()
{
    // A separate map from the messages, so a command number may equal a message id without either
    // hiding the other. The keys are plain numbers here and must agree with the numbers the menu
    // commands carry: a changed command number finds no prompt, and the compiler cannot tell. Each
    // number needs an entry of its own because the search knows no ranges, which is why the four
    // recent-file commands 57616 to 57619 repeat the same text.
    static const std::map<int, std::string> table = {
        {57600, "Create a new data file"},
        {57601, "Open an existing data file"},
        {32840, "Open a delimited text file, choosing how it is read"},
        {32841, "Create a new data file from the table on the Clipboard"},
        {57602, "Close the active data file"},
        {57603, "Save the Results data"},
        {57604, "Save the Results data with a new name"},
        {57607, "Print the Results data"},
        {57608, "Display full pages of Results data"},
        // the four entries of the recent-file list
        {57616, "Open this data file"},
        {57617, "Open this data file"},
        {57618, "Open this data file"},
        {57619, "Open this data file"},
        {57633, "Erase everything in Results window"},
        {57634, "Copy the Results window selection and put it on the Clipboard"},
        {57637, "Insert Clipboard contents in Results window"},
        {57665, "Quit the application; prompts to save Results data"},
        {32771, "Edit input data numbers and names"},
        {32773, "Edit construction variables for Scatter graphs"},
        {32776, "Calculate descriptive statistics for one column of data"},
        {32777, "Fit an equation to one independent variable"},
        {32778, "Fit an equation to one or more independent variables"},
        {32779, "Calculate a value for the dependent variable (Y)"},
        {32830, "Fit an equation by nonlinear least squares"},
        {32782, "Copy input data to Results window"},
        {32786, "Plot a single graph per page"},
        {32788, "Plot two graphs per page"},
        {32789, "Plot four graphs per page"},
        {32790, "Make a Histogram or Ogive for a column of data"},
        {32850, "Draw a figure for publication of the data and the fit"},
        // The Data window (numbers from 52600).
        {52600, "Show the data set in a table"},
        {52601, "Show the Data window whenever a data file is opened"},
        {52610, "Insert empty rows above the selected ones"},
        {52611, "Insert empty rows below the selected ones"},
        {52612, "Delete the selected rows"},
        {52613, "Insert an empty column left of the selected ones"},
        {52614, "Insert an empty column right of the selected ones"},
        {52615, "Delete the selected columns"},
        {52616, "Give the current column another name"},
        {52617, "Show the rows in the order of the data file"},
        {52618, "Copy the selection with the names of its columns"},
    };
    // Same lifetime as the message map: built at the first prompt lookup, then left unchanged
    // until exit. A program that never asks for a prompt never builds it.
    return table;
}

// Shared search for both maps, so that a missing number is treated alike for messages and prompts.
// The result refers into the map that was passed in, which must therefore outlive it. Both callers
// pass maps with static storage; a temporary map would leave the caller with a dangling reference.
// The search takes logarithmic time and allocates nothing, so once the map exists even the
// out-of-memory text can be fetched without needing more memory.
const std::string& Lookup(const std::map<int, std::string>& table, int key)
{
    // Static because a reference to it leaves the function: an ordinary local would be destroyed
    // on return. All missing numbers share this one object, and const keeps a caller from changing
    // what the next miss returns.
    static const std::string empty;
    // Uses find because a miss is an expected result here: operator[] would insert an entry and
    // does not compile on a const map, and at() would throw. The iterator may be the end position,
    // so it must be compared with end() before it is dereferenced.
    auto it = table.find(key);
    // Both branches are const std::string objects that already exist, so the conditional yields a
    // reference and copies nothing. Writing a fresh std::string() in place of the static one would
    // turn the whole expression into a temporary, and the function would return a reference to a
    // destroyed string, for numbers that are found as well. As an example, key 57617 in the prompt
    // map gives "Open this data file", while 57605 has no entry and gives the empty string.
    return it == table.end() ? empty : it->second;
}

} // namespace

// Gives the text exactly as it stands in the map, with conversions not yet filled in and line ends
// as written, some texts using a line feed and others a carriage return with it. An id without an
// entry gives an empty string and no error, so a forgotten entry shows up as a blank message. A
// caller that wants to add to the text takes a copy first, as CloseStandardStreams does before it
// appends the reason of a failed write.
const std::string& LoadString(int id)
{
    // The first call pays for building the whole message map; later calls only search it. Since
    // the result refers into that map, its c_str() also stays valid after the call and can be
    // handed on as a format.
    return Lookup(Table(), id);
}

// Works as LoadString does, but for menu command numbers, and the two kinds of number must not be
// mixed: a message id passed here is searched for among the commands and as a rule finds nothing.
// A command without a prompt gives an empty string, so a caller can ask about any command number
// without checking it first.
const std::string& LoadCommandPrompt(int command)
{
    // Only the prompt map is searched. There is no second try in the message map, so a command
    // whose text was entered there by mistake would still come back empty.
    return Lookup(PromptTable(), command);
}

// Builds a string of whatever length the arguments need by running the conversion twice: the first
// pass only counts, the second writes into a buffer of that size. No fixed limit therefore cuts
// off a long path or column name. The format must not be null, and the arguments must match its
// conversions in number and type, because they pass through the ellipsis unchecked: a std::string
// has to be given as c_str(), and a 64-bit count needs %lld. A percent sign meant literally is
// written %%. The result is independent of the format and the arguments once returned.
std::string FormatString(const char* format, ...)
{
    // Numbers print as the fast conversions of the reports print them,
    // with a decimal point whatever the locale.
    const CClassicLocaleScope classic;
    // Declared after the locale object, which lives to the end of the function and so covers both
    // passes. If the decimal mark could differ between them, the counted length might not fit the
    // text that is then written.
    va_list args;
    // Names the last parameter before the ellipsis, as the language requires. That parameter must
    // stay a plain pointer: with a reference type such as const std::string& here, va_start would
    // have undefined behaviour.
    va_start(args, format);
    // Two passes need two argument lists, since vsnprintf reads through the list it is given and
    // leaves it in a state that must not be read again.
    va_list copy;
    // The copy has to be made before either pass, while args still stands at the first argument.
    // Plain assignment would not do in its place: on some platforms va_list is an array type,
    // which cannot be assigned.
    va_copy(copy, args);
    // With a size of 0 nothing is written, so the null buffer is allowed, and the return value is
    // the length the full text would have, without the terminating null. For the format "%s on
    // line %d !" with "Check for empty line" and 3, that is 20 + 9 + 1 + 2 = 32. A negative value
    // means the conversion failed.
    int n = std::vsnprintf(nullptr, 0, format, copy);
    // Each va_copy needs its own va_end in the same function. The copy is used up at this point,
    // while args is still untouched for the second pass.
    va_end(copy);
    // Starts empty, and that is what the caller gets if the counting pass finds nothing to write
    // or fails.
    std::string out;
    // Leaves out two cases at once: 0, where the formatted text is empty and the string already is
    // too, and a negative result, which would become a huge size when cast to size_t below. A
    // caller cannot tell the two apart, as both return an empty string.
    if (n > 0) {
        // One character more than the text, because vsnprintf counts the terminating null as part
        // of the size it may fill. The cast comes before the addition, so the sum is formed in
        // size_t and cannot overflow an int. In the example the string grows to 33.
        out.resize(static_cast<size_t>(n) + 1);
        // Uses the original list, still at its first argument, with the same format as the
        // counting pass, so the text comes out at the length just measured. Passing out.size()
        // rather than n matters: with a size of 32 in the example, vsnprintf would write only 31
        // characters and a null, and the closing "!" would be lost. The address of the first
        // element serves as the buffer because a std::string keeps its characters in one
        // contiguous block.
        std::vsnprintf(&out[0], out.size(), format, args);
        // Drops the null that vsnprintf put in the last place, 33 back to 32 in the example. If it
        // stayed, it would count as a character of the string: size() would be one too large,
        // comparisons with the same text would fail, and anything appended would come after an
        // embedded null.
        out.resize(static_cast<size_t>(n));
    }
    // Placed after the if block so that it runs whether or not a second pass took place. An early
    // return added above must call va_end for args first, and for the copy too if it is still
    // open.
    va_end(args);
    // Returned by value, so the caller owns the text and may keep or change it, unlike the
    // references from the two lookups, which point at shared constant strings.
    return out;
}
