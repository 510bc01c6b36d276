#pragma once
// What the bundle builder found wrong with a source folder, one message a
// problem, each with the file (and, where there is one, the line) it is about,
// in the "file:line: error: text" form that editors and terminals link to.

#include <string>
#include <vector>

class BuildMessages {
public:
    // strict: every warning is an error (the builder's --strict).
    explicit BuildMessages(bool strict = false) : strict(strict) {}

    // line 0: the message is about the file as a whole.
    void error(const std::string& file, int line, const std::string& text);
    void warning(const std::string& file, int line, const std::string& text);

    bool hasErrors() const { return errors > 0; }
    const std::vector<std::string>& lines() const { return all; }

private:
    void add(const std::string& file, int line, const char* kind, const std::string& text);

    bool strict;
    std::vector<std::string> all;
    int errors = 0;
};
