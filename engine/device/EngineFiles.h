#pragma once

// Every file the engine opens goes through here. A name that is a FIFO, a
// device, a directory or a symbolic link leading out of its folder is refused
// with a message on standard error: a FIFO would block the engine for ever, a
// link would let it read or write a file it does not own. A file written in
// place (opened "w" or "a") that has another hard link is refused for the
// same reason: its other name may lie outside the folder. Files are opened
// without blocking and checked once open, so a name swapped for a special
// file in between is refused too.

#include <cstdio>
#include <string>
#include <vector>

// fopen for an engine file; mode is "r", "w" or "a", with or without "b".
// Null when the file is refused or cannot be opened; every failure except a
// missing file opened for reading is reported on standard error.
std::FILE *open_engine_file(const char *name, const char *mode);
// Why the calling thread's last open_engine_file or begin_file_replacement
// that gave no stream failed ("it is a FIFO", "No such file or directory").
const std::string &engine_file_failure();
// The size of a stream opened by open_engine_file, -1 when unknown.
long engine_file_size(std::FILE *file);

// Closes a stream opened by open_engine_file. True when every write reached
// the file; otherwise the loss is reported on standard error naming the file.
// A null stream gives false without a message (its open was reported).
bool close_engine_file(std::FILE *file, const char *name);

// A file replaced whole: written to the temporary name (name + ".tmp") in the
// same folder and renamed over name only once complete, so a failed write
// never leaves a truncated file in place of the last good one. The temporary
// name is never followed as a link.
std::FILE *begin_file_replacement(const char *name);
// Closes the temporary file and renames it over name; true when done. On a
// failure the temporary file is removed, name is left as it was and the loss
// is reported on standard error.
bool commit_file_replacement(std::FILE *file, const char *name);
// Drops an unfinished replacement: name keeps its last complete contents.
void abandon_file_replacement(std::FILE *file, const char *name);

// The files the engine was asked to write and could not (refused, not
// opened, not written whole or not renamed into place), in the order of
// their first failure, each named once; a caller that must not report
// success after a lost output reads them and forgets them before its next
// run.
const std::vector<std::string> &unwritten_engine_files();
void forget_unwritten_engine_files();
