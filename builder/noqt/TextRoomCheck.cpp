#include "builder/TextRoomCheck.h"

// A builder made without Qt has not the program's window code to lay the
// texts out with, and says so rather than pass them as fitting.
void checkTextRoom(const IniDocument& /*texts*/, Generations /*generations*/, const std::string& /*layoutFile*/,
                   const std::string& stringsFile, BuildMessages& messages)
{
    messages.warning(stringsFile, 0, "this builder was made without Qt, so the texts are not laid out in the "
                                     "program's windows to see that they fit");
}
