// Splitting a DOS command line into arguments.
//
// The rules, settled where the usual description leaves room: a closing
// quote ends its argument, so text right after it starts the next one; an
// empty pair of quotes is an empty argument; a quote left open runs to the
// end of the line; a backslash is literal unless a double quote follows it.
#include "os/args.h"

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// Collects one word into storage, never past its end.
struct WordWriter {
    char* storage;
    std::size_t size;
    std::size_t used;
    bool overflow;

    void put(char c) {
        if (used < size)
            storage[used++] = c;
        else
            overflow = true;
    }
};

// Whether p is at a backslash that stands for a literal double quote.
bool at_escaped_quote(const char* p) {
    return p[0] == '\\' && p[1] == '"';
}

// Copies the quoted argument that starts at the quote p; returns what
// follows its closing quote, or the end of the line.
const char* take_quoted(const char* p, WordWriter& out) {
    for (++p; *p; ++p) {
        if (at_escaped_quote(p)) {
            out.put('"');
            ++p;
        } else if (*p == '"') {
            return p + 1;
        } else {
            out.put(*p);
        }
    }
    return p;
}

// Copies the unquoted argument that starts at p; returns the blank, quote or
// end of line that ends it.
const char* take_plain(const char* p, WordWriter& out) {
    for (; *p && !is_blank(*p) && *p != '"'; ++p) {
        if (at_escaped_quote(p)) ++p;
        out.put(*p);
    }
    return p;
}

} // namespace

int os_split_args(const char* line, char* storage, std::size_t storage_size, char** words,
                  int max_words) {
    WordWriter out{storage, storage_size, 0, false};
    int count = 0;
    const char* p = line;
    while (count < max_words) {
        while (is_blank(*p)) ++p;
        if (!*p) break;
        std::size_t start = out.used;
        p = *p == '"' ? take_quoted(p, out) : take_plain(p, out);
        out.put('\0');
        // A word that does not fit ends the list: leaving out one in the
        // middle would move every later argument to another position.
        if (out.overflow) break;
        words[count++] = storage + start;
    }
    return count;
}
