/*
 * Keeps the bar's value clamped between 0 and a maximum of at least 1, and transcribes it only
 * when its percent enters another tenth.
 */
#include "ui/LProgressBar.h"

#include <algorithm>

#include "ui/LStream.h"

LProgressBar::LProgressBar(LStream* stream)
    : LControl(stream), maxValue(std::max<SInt32>(stream->number("max", 100), 1))
{
}

void LProgressBar::SetMaxValue(SInt32 newMax)
{
    maxValue = std::max<SInt32>(newMax, 1);
    // Clamps the kept value to the new maximum; noteValue follows because the percent moves even
    // when the value does not.
    SetValue(GetValue());
    noteValue();
}

void LProgressBar::SetValue(SInt32 newValue)
{
    newValue = std::clamp<SInt32>(newValue, 0, maxValue);
    if (newValue == GetValue())
        return;
    setValueQuietly(newValue);
    noteValue();
}

SInt32 LProgressBar::GetPercent() const
{
    // Widened so value times 100 cannot overflow; 7 of 30 gives 700 / 30 = 23.
    return SInt32(SInt64(GetValue()) * 100 / maxValue);
}

void LProgressBar::SetItemName(const std::string& name)
{
    itemName = name;
    noteChange();
}

void LProgressBar::noteValue()
{
    SInt32 tenth = GetPercent() / 10;
    if (tenth == lastTenth) {
        noteChange();
        return;
    }
    lastTenth = tenth;
    noteChange("value " + std::to_string(GetPaneID()) + " " + std::to_string(tenth * 10));
}
