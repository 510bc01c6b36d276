#pragma once
// The licence as the licence panel shows it: the view breaks lines at CR
// only and shows a line feed as a blank, so the builder gives every line of
// the vendor's text (LF, CR LF or CR ended) a CR of its own. Everything else
// stays byte for byte.

#include <string>

std::string licenseWithMacLineEnds(const std::string& bytes);
