// Splitting a DOS command line into arguments, the way a DOS program's
// start-up code does: blanks and tabs separate, a run counting as one; text in
// double quotes is one argument and may hold blanks; a quote also ends any
// argument just before it; a backslash before a double quote gives a literal
// one.
#pragma once

#include <cstddef>

// Splits line into at most max_words words, stored one after another with
// terminators in storage (storage_size bytes; strlen(line) + 1 always
// suffices) and pointed to from words. Returns the number of words; words
// that do not fit are left out.
int os_split_args(const char* line, char* storage, std::size_t storage_size, char** words,
                  int max_words);
