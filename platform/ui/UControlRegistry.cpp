/*
 * Registers the four Appearance control classes with the framework's class registrar in one call.
 */
#include "ui/UControlRegistry.h"

#include "ui/LMultiPanelView.h"
#include "ui/LProgressBar.h"
#include "ui/LPushButton.h"
#include "ui/LRadioButton.h"
#include "ui/URegistrar.h"

void UControlRegistry::RegisterAppearanceClientClasses()
{
    RegisterClass_<LPushButton>();
    RegisterClass_<LRadioButton>();
    RegisterClass_<LMultiPanelView>();
    RegisterClass_<LProgressBar>();
}
