/*
 * Collects each message as one formatted line and counts the errors; under strict, a warning goes
 * through error, so it is counted as one.
 */
#include "builder/BuildMessages.h"

void BuildMessages::error(const std::string& file, int line, const std::string& text)
{
    add(file, line, "error", text);
    ++errors;
}

void BuildMessages::warning(const std::string& file, int line, const std::string& text)
{
    if (strict)
        error(file, line, text);
    else
        add(file, line, "warning", text);
}

void BuildMessages::add(const std::string& file, int line, const char* kind, const std::string& text)
{
    // A line of 0 or less drops the number, giving "Strings.ini: error: ..." rather than
    // "Strings.ini:0: error: ...".
    std::string where = line > 0 ? file + ":" + std::to_string(line) : file;
    all.push_back(where + ": " + kind + ": " + text);
}
