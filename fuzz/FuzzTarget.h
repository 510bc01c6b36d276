#pragma once
// What each fuzz target provides, and what they share: a temporary folder of
// the process's own (nothing outside it is touched) and, for the readers that
// run inside the program, an installer bundle in it that the platform takes
// for the running program's.

#include <string>

#include "core/MacTypes.h"

// Defined by each target: made ready once, then called for every input.
void prepareFuzzTarget();
void fuzzOneInput(const std::string& bytes);

namespace fuzz {

// The process's temporary folder, removed when the process ends.
const std::string& folder();
// Writes bytes to a file of the temporary folder (a relative path), making
// the folders on its way.
void writeFile(const std::string& relative, const std::string& bytes);
std::string readFile(const std::string& relative);
// A folder of the temporary folder as the File Manager reaches it.
void locate(const std::string& relative, SInt16* vRefNum, long* dirID);

// An installer bundle in the temporary folder, copied from the example
// bundle's sources, that the platform takes for the running program's; its
// Contents folder is bundleContents(). The platform runs headless with the
// startup volume in the temporary folder.
void makeBundle();
std::string bundleContents();

// Stops the process as a crash does, with the reason: for a broken promise
// that is not a memory error, such as a write that lost data.
[[noreturn]] void fail(const std::string& reason);

} // namespace fuzz
