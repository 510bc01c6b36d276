#pragma once

// The installer's version, as the system report and the About box show it;
// the build sets it from the project's version.
inline constexpr const char* INSTALLER_VERSION = DSL_VERSION;
