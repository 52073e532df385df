// DOS-style files in the current directory: names are found without regard
// to case, wildcard lists come in directory order, whole-file writes replace
// the old file atomically and record writes are synced before they return.
// Every failure throws RuntimeError with the file's name as its place.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::files {

// The name of an existing entry of the current directory that matches name
// without regard to case (an exact match wins), or name itself when none does.
std::string resolve(std::string_view name);
bool exists(std::string_view name);

// Entries of the current directory matching a DOS mask such as "*.PAR" or
// "*.*" (case-insensitive, '?' one character, '*' any run), in directory
// order. Directories are left out unless includeDirectories.
std::vector<std::string> listMatching(std::string_view mask, bool includeDirectories = false);

// The directory that holds the running program (from /proc/self/exe), or an
// empty string when the system does not tell.
std::string executableDirectory();

// Free bytes on the file system of the current directory.
uint64_t freeSpace();

// Whole-file read; throws when the file cannot be opened or read.
std::string readAll(std::string_view name);

// Writes the whole file through a temporary file in the same directory that
// is synced and renamed over the old one: a crash leaves the old or the new.
// The temporary is named ".NAME.PID.tmp" after the target and the process.
void replaceWhole(std::string_view name, std::string_view bytes);

// Removes from the current directory the temporaries of replaceWhole that a
// process killed on the way left behind (those whose process is gone), so
// that they do not pile up from run to run.
void removeStaleTemporaries();

// Writes bytes at offset of the file (created when missing) and syncs them
// to disk before returning. A write that fails (a full disk, a size limit)
// cuts the file back to its old length, so no torn tail is left behind.
void writeAtSynced(std::string_view name, uint64_t offset, std::string_view bytes);

// Appends bytes to the file (created when missing) and syncs them; a
// failure cuts the file back as writeAtSynced does.
void appendSynced(std::string_view name, std::string_view bytes);

// Splits text file contents into lines: CR LF, LF or CR end a line; a last
// line without an ending counts; a trailing Ctrl-Z ends the text.
std::vector<std::string> splitLines(std::string_view text);

// Joins lines into the CR LF text of the programs' text files.
std::string joinCrlf(const std::vector<std::string>& lines);

}  // namespace platform::files
