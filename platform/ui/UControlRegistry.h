#pragma once
// The framework's Appearance control classes, registered as a set for
// creation from layouts: push buttons, radio buttons, the multi-page view
// and the progress bar.

class UControlRegistry {
public:
    static void RegisterAppearanceClientClasses();
};
