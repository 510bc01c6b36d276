#pragma once
// The Qt application of the process, made on first use with the look of
// every window of the program: the Fusion style and its font. The bundle
// builder lays out the vendor's texts in the same application.

namespace qtui {

void ensureApplication();

} // namespace qtui
