/*
 * plainNameProblem first asks installerRuleProblem, which defers to isPlainName and, when that
 * refuses, names a reason. The builder's own refusals of "/" and control characters are applied
 * after it.
 */
#include "builder/PlainName.h"

namespace {

std::optional<std::string> installerRuleProblem(const std::string& name, std::size_t maximumLength)
{
    if (isPlainName(name.c_str(), maximumLength))
        return std::nullopt;
    if (name.empty())
        return "it is empty";
    if (name == "." || name == "..")
        return "\"" + name + "\" names no item of its own";
    if (name.find(':') != std::string::npos)
        return "it holds \":\", which makes it a path into other folders";
    if (name.rfind("._", 0) == 0)
        return "it begins with \"._\", which names the metadata kept beside an item";
    // The fallback reason: anything isPlainName refuses that none of the checks above explains is
    // reported as a length problem.
    return "it is " + std::to_string(name.size()) + " bytes long, more than " + std::to_string(maximumLength);
}

} // namespace

std::optional<std::string> plainNameProblem(const std::string& name, std::size_t maximumLength)
{
    if (auto problem = installerRuleProblem(name, maximumLength))
        return problem;
    if (name.find('/') != std::string::npos)
        return "it holds \"/\", which the volume shows as \":\"";
    for (unsigned char c : name) {
        if (c < 32 || c == 127)
            return "it holds a control character";
    }
    return std::nullopt;
}
