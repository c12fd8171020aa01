// Saving files so that nothing is lost. Every file the program writes goes
// through here: pictures, Results, revised data, converted files, tables.
//
// The new contents are written to a temporary file made for the save in the
// target's folder (a name of its own, created exclusively, so nothing
// planted at such a name is followed or overwritten); every write, the flush
// to disk and the close are checked, and only then is the temporary renamed
// over the target. On any failure the old file stays as it was and the
// temporary is removed.
//
// What the target already is decides the rest:
// - a symbolic link is saved through: the file at the end of its chain of
//   links gets the new contents (it is made if it does not exist), and the
//   link stays a link;
// - a regular file is replaced and keeps its permissions; one the user may
//   not write is refused, as opening it for writing would be;
// - a character device (/dev/null, a terminal) or a FIFO with a reader is
//   written into directly, never replaced; a FIFO without a reader is
//   refused at once rather than waited on;
// - anything else (a folder, a socket, a block device) is refused.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The outcome of a save. `error` is 0 when every file was saved, else the
// errno value of the step that failed, or one of the refusals below;
// `path` names the file the failure concerns, as the caller gave it.
struct SaveResult {
    int error = 0;
    std::string path;
    explicit operator bool() const { return error == 0; }
};

// Refusals, beside the errno values: the target is a FIFO nobody reads, or
// a kind of file that is neither written into nor replaced.
constexpr int kSaveNoReader = -1;
constexpr int kSaveNotRegular = -2;

// `bytes` as the file `path`, by the rules above.
SaveResult WriteFileSafely(const std::string& path, std::string_view bytes);

struct FileContents {
    std::string path;
    std::string_view bytes;
};

// A set of files saved all or nothing: every one is written to its
// temporary and checked before any target changes; then all are renamed
// into place. Should a rename fail, the targets already replaced get their
// old contents back (kept meanwhile under a second name of their own) and
// new ones are removed. A special file in the set is written into last; what
// reached it cannot be taken back.
SaveResult WriteFilesSafely(const std::vector<FileContents>& files);

// Why a save failed, as one line for a message: "new.svg is not a regular
// file!", "No space left on device".
std::string DescribeSaveFailure(const SaveResult& result);

// Tests only: the names the next temporary files (and second names) try, in
// this order, before names of chance are drawn.
void SetTemporaryNamesForTest(std::vector<std::string> names);

// A write past the file-size limit then fails with EFBIG, which a save
// reports, instead of the signal ending the program with its temporary file
// left behind. Called once by each front end at start.
void IgnoreFileSizeSignal();
